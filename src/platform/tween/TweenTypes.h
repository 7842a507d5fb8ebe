#pragma once

namespace platform::tween {

// Registers the tween component types with the type registry.
void RegisterTweenTypes();

}  // namespace platform::tween
