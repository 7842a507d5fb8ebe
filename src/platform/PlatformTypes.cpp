/*
 * Makes the engine and package types known to the type registry by calling each module's own
 * registration function in turn. It keeps no list of types itself: a new type belongs in its
 * module's function, while a new module needs its include and its call here.
 */
#include "platform/PlatformTypes.h"

#include "platform/ads_sdk/AdsSdkTypes.h"
#include "platform/engine/core/CoreTypes.h"
#include "platform/store/StoreTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/spline/SplineTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/ui/UiTypes.h"
#include "platform/engine/audio/AudioTypes.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/anim/AnimTypes.h"

namespace platform {

void RegisterPlatformTypes() {
  engine::RegisterCoreTypes();
  ads::RegisterAdsSdkTypes();
  store::RegisterStoreTypes();
  platform::tween::RegisterTweenTypes();
  platform::spline::RegisterSplineTypes();
  platform::camera::RegisterCameraTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterUiTypes();
  engine::RegisterAudioTypes();
  engine::RegisterRenderTypes();
  engine::RegisterAnimTypes();
}

}  // namespace platform
