#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraSystem.h"
#include "platform/camera/ImpulseListener.h"
#include "platform/engine/content/TypeBuilder.h"

namespace platform::camera {
using engine::Quaternion;
using engine::Vector3;

namespace {
// Fraction of a gap closed in `dt` when most (99%) of it closes in `damping`.
float DampFactor(float damping, float dt) {
  if (damping <= 0) return 1;
  // exp(-4.6) is about 0.01, so 99% closes when dt equals damping and 90% in half that time. The
  // exponential makes two short steps close as much as one long one.
  return 1.f - std::exp(-4.6f * dt / damping);
}
}  // namespace

CameraState CameraState::Blend(const CameraState& a, const CameraState& b, float w) {
  return {Vector3::LerpUnclamped(a.position, b.position, w), Quaternion::Slerp(a.rotation, b.rotation, w),
          a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w};
}

void VirtualCamera::Reflect(engine::TypeBuilder<VirtualCamera>& t) {
  t.field<&VirtualCamera::priority>()
      .field<&VirtualCamera::follow>()
      .field<&VirtualCamera::lookAt>()
      .field<&VirtualCamera::lookAtDamping>()
      .field<&VirtualCamera::lens>()
      .field<&VirtualCamera::body>()
      .field<&VirtualCamera::noise>();
}

void VirtualCamera::OnEnable() {
  auto& sys = CameraSystem::Get();
  activationStamp_ = sys.NextActivationStamp();
  // Chosen once and kept when the camera is enabled again. The added 3.1 keeps it from being 0,
  // which marks an unset seed.
  if (noiseSeed_ == 0) noiseSeed_ = float(activationStamp_ % 97) * 13.7f + 3.1f;
  // A camera coming live jumps to its place rather than sweeping in from
  // wherever it was left.
  hasPrevious_ = false;
  sys.Register(this);
}

void VirtualCamera::OnDisable() {
  if (auto* sys = engine::World::Get().FindSystem<CameraSystem>()) sys->Unregister(this);
}

void VirtualCamera::UpdateCamera(float dt, double time) {
  engine::Transform* own = transform();
  Vector3 pos = own->position();
  if (engine::Transform* target = follow.get()) {
    Vector3 offset = body.offsetInTargetSpace ? target->rotation() * body.followOffset : body.followOffset;
    Vector3 desired = target->position() + offset;
    if (hasPrevious_) {
      // Damping works along world axes, even when the offset turns with the target.
      for (int i = 0; i < 3; ++i) pos[i] = pos[i] + (desired[i] - pos[i]) * DampFactor(body.damping[i], dt);
    } else {
      pos = desired;
    }
    own->SetPosition(pos);
  }
  Quaternion rot = own->rotation();
  if (engine::Transform* target = lookAt.get()) {
    Vector3 dir = target->position() - pos;
    // A target at the camera's own position gives no direction, so the old rotation stays.
    if (dir.sqrMagnitude() > 1e-8f) {
      Quaternion aim = Quaternion::LookRotation(dir);
      rot = hasPrevious_ ? Quaternion::Slerp(rot, aim, DampFactor(lookAtDamping, dt)) : aim;
      own->SetRotation(rot);
    }
  }
  hasPrevious_ = true;

  CameraState out{pos, rot, lens.fieldOfView};
  if (noise.amplitudeGain != 0) {
    // Accumulating the phase lets the frequency gain change without a jump in the pattern.
    noiseTime_ += double(dt) * noise.frequency * noise.frequencyGain;
    auto wave = [&](int axis) {
      // Maps noise from 0..1 to -1..1; the offset per axis samples a different row, so axes do not
      // move together.
      return engine::Mathf::PerlinNoise(float(noiseTime_), noiseSeed_ + float(axis) * 17.31f) * 2.f - 1.f;
    };
    Vector3 p{wave(0), wave(1), wave(2)}, r{wave(3), wave(4), wave(5)};
    // Positional shake follows the camera's axes, so it must use the rotation before rotational
    // shake is added. The impulse below is added in world axes.
    out.position += out.rotation * Vector3::Scale(noise.positionAmplitude, p) * noise.amplitudeGain;
    out.rotation = out.rotation * Quaternion::Euler(Vector3::Scale(noise.rotationAmplitude, r) * noise.amplitudeGain);
  }
  if (auto* listener = GetComponent<ImpulseListener>(); listener && listener->enabled())
    out.position += CameraSystem::Get().ImpulseAt(time) * listener->gain;
  state_ = out;
}

TL_REGISTER_TYPE(VirtualCamera)

}  // namespace platform::camera
