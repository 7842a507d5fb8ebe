/*
 * Registers the four camera component types under their names. A type's own Reflect describes its
 * fields, so a new component needs both that and a line here.
 */
#include "platform/camera/CameraTypes.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/ImpulseListener.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/content/Reflection.h"

namespace platform::camera {

void RegisterCameraTypes() {
  engine::RegisterType<VirtualCamera>("VirtualCamera");
  engine::RegisterType<CameraBrain>("CameraBrain");
  engine::RegisterType<ImpulseSource>("ImpulseSource");
  engine::RegisterType<ImpulseListener>("ImpulseListener");
}

}  // namespace platform::camera
