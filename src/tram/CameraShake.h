/*
 * Declares the settings for each kind of shake and the state shared by Update, ShakeCamera and the
 * boost routine: one countdown and one busy flag, so the camera has a single shake and a single
 * boost at a time.
 */
#pragma once
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"

// Shakes and widens one virtual camera on hits, jumps, crashes and boosts.
// Sits on the tram: the hit shake reads the tram's follower.
class CameraShake : public engine::Component {
 public:
  engine::Ref<platform::camera::VirtualCamera> virtualCamera;
  float HitDuration = 0.1f, Hit_shakeAmplitude = 20, Hit_shakeFrequency = 1;
  float NitroHitDuration = 0.1f, NitroHit_shakeAmplitude = 20, NitroHit_shakeFrequency = 1;
  float CrashDuration = 0.25f, Crash_shakeAmplitude = 100, Crash_shakeFrequency = 1;
  // NitroDuration is the hold at the widened view, without the one-second ease on either side.
  float NitroDuration = 5, Nitro_shakeAmplitude = 1.5f, Nitro_shakeFrequency = 0.25f;
  float JumpDuration = 0.1f, Jump_shakeAmplitude = 20, Jump_shakeFrequency = 1;
  engine::Vector3 _followOffset{0, 6, -14};
  engine::Ref<engine::Transform> _camTarget;
  engine::Ref<engine::Transform> _playerHolder;
  // Taken from the camera in Start; a boost starts from it and returns to it.
  engine::Vector3 _camOriginalFollowOffset{};
  // Seconds of shake left; zero or below means none is counting down.
  float _shakeDuration = 0;
  bool isLerping = false;

  void ShakeCamera(float duration, float _shakeAmplitude, float _shakeFrequency);
  void HitShakeCam();
  void NitroHitCam();
  void CrashShakeCam();
  void JumpShakeCam();
  void NitroShakeCam();
  void LookAtPlayer();
  void LookAtTarget();

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<CameraShake>& t);

 private:
  engine::Routine Boost(engine::Vector3 from, engine::Vector3 to);
  // Null when virtualCamera is unset, so callers check the result.
  platform::camera::NoiseStage* noise();
  platform::camera::FollowStage* transposer();
};
