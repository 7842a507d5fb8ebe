#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/CameraSystem.h"
#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"

namespace platform::camera {

void CameraBrain::Reflect(engine::TypeBuilder<CameraBrain>& t) {
  t.field<&CameraBrain::defaultBlendStyle>()
      .field<&CameraBrain::defaultBlendTime>()
      .field<&CameraBrain::ignoreTimeScale>();
}

void CameraBrain::OnEnable() { CameraSystem::Get().Register(this); }

void CameraBrain::OnDisable() {
  if (auto* sys = engine::World::Get().FindSystem<CameraSystem>()) sys->Unregister(this);
}

float CameraBrain::blendProgress() const {
  // With no blend running the new camera has full weight; the test also keeps a zero time out of
  // the division.
  if (!blending_ || blendTime_ <= 0) return 1;
  return std::clamp(blendElapsed_ / blendTime_, 0.f, 1.f);
}

float CameraBrain::blendWeight() const {
  float t = blendProgress();
  // Smoothstep: a quarter of the way through, 0.0625 * 2.5 gives a weight of about 0.16.
  return blendStyle_ == BlendStyle::Linear ? t : t * t * (3.f - 2.f * t);
}

void CameraBrain::UpdateBrain() {
  VirtualCamera* best = CameraSystem::Get().Best();
  if (!best) return;  // nothing to show: the camera stays where it is
  const float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;

  if (best != live_.get()) {
    // The first output, or a live camera that has been destroyed, leaves nothing to blend from.
    const bool cut = !hasOutput_ || !live_ || defaultBlendStyle == BlendStyle::Cut || defaultBlendTime <= 0;
    if (cut) {
      blending_ = false;
    } else {
      // From what is on screen now: the outgoing camera while it alone was
      // shown, a still of the mix when a blend is cut short.
      from_ = blending_ ? nullptr : live_;
      fromSnapshot_ = output_;
      blending_ = true;
      // Time is not added on this frame, so the blend opens at weight 0 with the old picture.
      blendElapsed_ = 0;
      blendTime_ = defaultBlendTime;
      blendStyle_ = defaultBlendStyle;
    }
    live_ = best;
  } else if (blending_) {
    blendElapsed_ += dt;
  }

  CameraState out = best->state();
  if (blending_) {
    if (blendElapsed_ >= blendTime_) {
      blending_ = false;
      from_ = nullptr;
    } else {
      // A from_ camera that is still live keeps moving during the blend; a deactivated one holds
      // its last state. If it is destroyed, the snapshot takes over.
      const CameraState& from = from_ ? from_->state() : fromSnapshot_;
      out = CameraState::Blend(from, out, blendWeight());
    }
  }
  output_ = out;
  hasOutput_ = true;
  transform()->SetPositionAndRotation(out.position, out.rotation);
  if (auto* cam = GetComponent<engine::Camera>()) cam->fieldOfView = out.fieldOfView;
}

TL_REGISTER_TYPE(CameraBrain)

}  // namespace platform::camera
