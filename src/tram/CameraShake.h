#pragma once
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"

// Shakes and widens one virtual camera on hits, jumps, crashes and boosts,
// and trembles it slightly near the tram's top speed. The speed tremble adds
// to an event's shake rather than replacing it, and like every shake it is
// off when the player turns camera shake off. Sits on the tram: the hit shake
// and the tremble read the tram's follower.
class CameraShake : public engine::Component {
 public:
  engine::Ref<platform::camera::VirtualCamera> virtualCamera;
  float HitDuration = 0.1f, Hit_shakeAmplitude = 20, Hit_shakeFrequency = 1;
  float NitroHitDuration = 0.1f, NitroHit_shakeAmplitude = 20, NitroHit_shakeFrequency = 1;
  float CrashDuration = 0.25f, Crash_shakeAmplitude = 100, Crash_shakeFrequency = 1;
  float NitroDuration = 5, Nitro_shakeAmplitude = 1.5f, Nitro_shakeFrequency = 0.25f;
  float JumpDuration = 0.1f, Jump_shakeAmplitude = 20, Jump_shakeFrequency = 1;
  // The tremble: none below `SpeedShakeFrom` of `topSpeed` (m/s), rising to
  // its full amplitude at the top speed.
  float topSpeed = 10.f, SpeedShakeFrom = 0.8f, Speed_shakeAmplitude = 0.8f, Speed_shakeFrequency = 0.35f;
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

  // The tremble's amplitude at a speed given as a fraction of the top speed.
  float SpeedShakeAt(float speedFraction) const;

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<CameraShake>& t);

 private:
  engine::Routine Boost(engine::Vector3 from, engine::Vector3 to);
  platform::camera::NoiseStage* noise();
  platform::camera::FollowStage* transposer();
  // Puts the event's shake and the tremble on the camera's noise.
  void ApplyNoise();
  float eventAmplitude_ = 0, eventFrequency_ = 0;  // the running event's shake
  float speedAmplitude_ = 0;                        // the tremble, as of the last frame
};
