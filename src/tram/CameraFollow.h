#pragma once
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/WorldLocal.h"

// Hands the player tram to the scene's three virtual cameras, and gives the
// chase camera its sense of speed. Which camera is live is switched by
// activating their objects (scene data, stations, tram selection).
class CameraFollow : public engine::Component {
 public:
  static inline engine::WorldRef<CameraFollow> instance;

  engine::Ref<platform::camera::VirtualCamera> FollowCam;  // while the tram runs
  engine::Ref<platform::camera::VirtualCamera> startCam;   // while it stands
  engine::Ref<platform::camera::VirtualCamera> LevelEndCam;

  // The chase camera widens and draws back as the tram speeds up, easing
  // towards its view for the speed: at the top speed `fovAtTopSpeed` degrees
  // wider and `pullBackAtTopSpeed` (a fraction) further from the tram.
  float topSpeed = 10.f;  // metres per second
  float fovAtTopSpeed = 9.f;
  float pullBackAtTopSpeed = 0.12f;
  float easeSeconds = 0.8f;  // most of a change of speed is in the view after this

  // Follow and look-at targets of all three = the player tram.
  void AssignPlayer();

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<CameraFollow>& t);

 private:
  float baseFov_ = 0.f;
  engine::Vector3 baseOffset_;
  float eased_ = 0.f;  // the speed fraction the view shows now
};
