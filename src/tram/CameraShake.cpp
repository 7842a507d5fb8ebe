#include "tram/CameraShake.h"

#include <algorithm>

#include "platform/engine/core/Math.h"
#include "platform/engine/time/Time.h"
#include "platform/spline/TrackFollower.h"
#include "tram/CameraFollow.h"
#include "tram/ComfortPrefs.h"
#include "tram/TramTrackFollower.h"

using engine::Vector3;

platform::camera::NoiseStage* CameraShake::noise() { return virtualCamera ? &virtualCamera->noise : nullptr; }
platform::camera::FollowStage* CameraShake::transposer() { return virtualCamera ? &virtualCamera->body : nullptr; }

void CameraShake::Start() {
  if (auto* body = transposer()) _camOriginalFollowOffset = body->followOffset;
}

float CameraShake::SpeedShakeAt(float speedFraction) const {
  if (SpeedShakeFrom >= 1.f) return 0.f;
  const float t = engine::Mathf::Clamp01((speedFraction - SpeedShakeFrom) / (1.f - SpeedShakeFrom));
  return Speed_shakeAmplitude * t * t;
}

void CameraShake::ApplyNoise() {
  auto* n = noise();
  if (!n) return;
  n->amplitudeGain = eventAmplitude_ + speedAmplitude_;
  n->frequencyGain = std::max(eventFrequency_, speedAmplitude_ > 0 ? Speed_shakeFrequency : 0.f);
}

void CameraShake::Update() {
  bool ended = false;
  if (_shakeDuration > 0) {
    _shakeDuration -= engine::Time::deltaTime;
    if (_shakeDuration <= 0) {
      eventAmplitude_ = eventFrequency_ = 0;
      ended = true;
    }
  }
  // The tram's shake finds the follow camera once it runs, as a crash does.
  if (!virtualCamera && CameraFollow::instance) virtualCamera = CameraFollow::instance->FollowCam;
  float speed = 0;
  if (auto* f = GetComponent<TramTrackFollower>()) speed = f->follow ? f->tempSpeed : 0.f;
  const float before = speedAmplitude_;
  speedAmplitude_ = comfort::CameraShakeOn() && topSpeed > 0 ? SpeedShakeAt(speed / topSpeed) : 0.f;
  // Only a camera this shake is moving is touched.
  if (ended || _shakeDuration > 0 || speedAmplitude_ > 0 || before > 0) ApplyNoise();
}

void CameraShake::ShakeCamera(float duration, float amplitude, float frequency) {
  // The player may turn the shake off in the settings.
  if (!comfort::CameraShakeOn()) return;
  eventAmplitude_ = amplitude;
  eventFrequency_ = frequency;
  ApplyNoise();
  _shakeDuration = duration;
}

void CameraShake::HitShakeCam() {
  auto* follower = GetComponent<platform::spline::TrackFollower>();
  // Without a follower, or at a speed of 30 or less, there is no shake.
  if (follower && follower->followSpeed > 30) ShakeCamera(HitDuration, Hit_shakeAmplitude, Hit_shakeFrequency);
}

void CameraShake::NitroHitCam() { ShakeCamera(NitroHitDuration, NitroHit_shakeAmplitude, NitroHit_shakeFrequency); }
void CameraShake::CrashShakeCam() { ShakeCamera(CrashDuration, Crash_shakeAmplitude, Crash_shakeFrequency); }
void CameraShake::JumpShakeCam() { ShakeCamera(JumpDuration, Jump_shakeAmplitude, Jump_shakeFrequency); }

void CameraShake::NitroShakeCam() {
  // isLerping stays set through the hold as well, about 7 seconds in all with the default
  // NitroDuration of 5, so further calls in that time are ignored.
  if (isLerping) return;
  StartCoroutine(Boost(_camOriginalFollowOffset, _followOffset));
}

engine::Routine CameraShake::Boost(Vector3 from, Vector3 to) {
  isLerping = true;
  auto apply = [this](Vector3 offset, float fov) {
    if (auto* body = transposer()) body->followOffset = offset;
    if (virtualCamera) virtualCamera->lens.fieldOfView = fov;
  };
  for (float t = 0; t < 1.f; t += engine::Time::deltaTime) {
    float f = engine::Mathf::Clamp01(t);
    apply(Vector3::Lerp(from, to, f), 100 + 20 * f);
    co_await engine::NextFrame{};
  }
  apply(to, 120);
  eventAmplitude_ = Nitro_shakeAmplitude;
  eventFrequency_ = Nitro_shakeFrequency;
  ApplyNoise();
  _shakeDuration = NitroDuration - 1.5f;
  co_await engine::WaitForSecondsRealtime(NitroDuration);
  for (float t = 0; t < 1.f; t += engine::Time::deltaTime) {
    float f = engine::Mathf::Clamp01(t);
    apply(Vector3::Lerp(to, from, f), 120 - 20 * f);
    co_await engine::NextFrame{};
  }
  apply(from, 100);
  isLerping = false;
}

// Only lookAt changes; the follow target stays as it was.
void CameraShake::LookAtPlayer() {
  if (virtualCamera) virtualCamera->lookAt = _playerHolder;
}

void CameraShake::LookAtTarget() {
  if (virtualCamera) virtualCamera->lookAt = _camTarget;
}

void CameraShake::Reflect(engine::TypeBuilder<CameraShake>& t) {
  t.field<&CameraShake::virtualCamera>()
      .field<&CameraShake::HitDuration>()
      .field<&CameraShake::Hit_shakeAmplitude>()
      .field<&CameraShake::Hit_shakeFrequency>()
      .field<&CameraShake::NitroHitDuration>()
      .field<&CameraShake::NitroHit_shakeAmplitude>()
      .field<&CameraShake::NitroHit_shakeFrequency>()
      .field<&CameraShake::CrashDuration>()
      .field<&CameraShake::Crash_shakeAmplitude>()
      .field<&CameraShake::Crash_shakeFrequency>()
      .field<&CameraShake::NitroDuration>()
      .field<&CameraShake::Nitro_shakeAmplitude>()
      .field<&CameraShake::Nitro_shakeFrequency>()
      .field<&CameraShake::JumpDuration>()
      .field<&CameraShake::Jump_shakeAmplitude>()
      .field<&CameraShake::Jump_shakeFrequency>()
      .field<&CameraShake::topSpeed>()
      .field<&CameraShake::SpeedShakeFrom>()
      .field<&CameraShake::Speed_shakeAmplitude>()
      .field<&CameraShake::Speed_shakeFrequency>()
      .field<&CameraShake::_followOffset>()
      .field<&CameraShake::_camTarget>()
      .field<&CameraShake::_playerHolder>()
      .op<&CameraShake::HitShakeCam>()
      .op<&CameraShake::NitroHitCam>()
      .op<&CameraShake::CrashShakeCam>()
      .op<&CameraShake::JumpShakeCam>()
      .op<&CameraShake::NitroShakeCam>()
      .op<&CameraShake::LookAtPlayer>()
      .op<&CameraShake::LookAtTarget>();
}

TL_REGISTER_TYPE(CameraShake)
