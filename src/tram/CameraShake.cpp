#include "tram/CameraShake.h"

#include "platform/engine/core/Math.h"
#include "platform/engine/time/Time.h"
#include "platform/spline/TrackFollower.h"
#include "tram/ComfortPrefs.h"

using engine::Vector3;

platform::camera::NoiseStage* CameraShake::noise() { return virtualCamera ? &virtualCamera->noise : nullptr; }
platform::camera::FollowStage* CameraShake::transposer() { return virtualCamera ? &virtualCamera->body : nullptr; }

void CameraShake::Start() {
  if (auto* body = transposer()) _camOriginalFollowOffset = body->followOffset;
}

void CameraShake::Update() {
  if (_shakeDuration <= 0) return;
  _shakeDuration -= engine::Time::deltaTime;
  if (_shakeDuration <= 0)
    if (auto* n = noise()) {
      n->amplitudeGain = 0;
      n->frequencyGain = 0;
    }
}

void CameraShake::ShakeCamera(float duration, float amplitude, float frequency) {
  // The player may turn the shake off in the settings.
  if (!comfort::CameraShakeOn()) return;
  if (auto* n = noise()) {
    n->amplitudeGain = amplitude;
    n->frequencyGain = frequency;
  }
  _shakeDuration = duration;
}

void CameraShake::HitShakeCam() {
  auto* follower = GetComponent<platform::spline::TrackFollower>();
  if (follower && follower->followSpeed > 30) ShakeCamera(HitDuration, Hit_shakeAmplitude, Hit_shakeFrequency);
}

void CameraShake::NitroHitCam() { ShakeCamera(NitroHitDuration, NitroHit_shakeAmplitude, NitroHit_shakeFrequency); }
void CameraShake::CrashShakeCam() { ShakeCamera(CrashDuration, Crash_shakeAmplitude, Crash_shakeFrequency); }
void CameraShake::JumpShakeCam() { ShakeCamera(JumpDuration, Jump_shakeAmplitude, Jump_shakeFrequency); }

void CameraShake::NitroShakeCam() {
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
  if (auto* n = noise()) {
    n->amplitudeGain = Nitro_shakeAmplitude;
    n->frequencyGain = Nitro_shakeFrequency;
  }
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
