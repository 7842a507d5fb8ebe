#pragma once
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// Hands the player tram to the scene's three virtual cameras. Which of them
// is live is switched by activating their objects (scene data, stations,
// tram selection).
class CameraFollow : public engine::Component {
 public:
  static inline engine::Ref<CameraFollow> instance;

  engine::Ref<platform::camera::VirtualCamera> FollowCam;  // while the tram runs
  engine::Ref<platform::camera::VirtualCamera> startCam;   // while it stands
  engine::Ref<platform::camera::VirtualCamera> LevelEndCam;

  // Follow and look-at targets of all three = the player tram.
  void AssignPlayer();

  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<CameraFollow>& t);
};
