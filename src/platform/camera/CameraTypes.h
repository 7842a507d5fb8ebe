#pragma once

namespace platform::camera {

// Registers the virtual camera, brain and impulse component types.
void RegisterCameraTypes();

}  // namespace platform::camera
