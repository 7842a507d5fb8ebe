#include "tram/CameraFollow.h"

#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"

void CameraFollow::Start() {
  instance = this;
  if (auto* cam = FollowCam.get()) {
    baseFov_ = cam->lens.fieldOfView;
    baseOffset_ = cam->body.followOffset;
  }
}

void CameraFollow::LateUpdate() {
  auto* cam = FollowCam.get();
  if (!cam || baseFov_ <= 0.f) return;
  float speed = 0.f;
  if (auto* mgr = TramPlayerManager::Instance.get())
    if (engine::GameObject* tram = mgr->MainTramPlayer.get())
      if (auto* f = tram->GetComponent<TramTrackFollower>(); f && f->follow) speed = f->tempSpeed;
  const float target = topSpeed > 0.f ? engine::Mathf::Clamp01(speed / topSpeed) : 0.f;
  const float dt = engine::Time::deltaTime;
  eased_ += (target - eased_) * (easeSeconds > 0.f ? 1.f - std::exp(-4.6f * dt / easeSeconds) : 1.f);
  cam->lens.fieldOfView = baseFov_ + fovAtTopSpeed * eased_;
  cam->body.followOffset = baseOffset_ * (1.f + pullBackAtTopSpeed * eased_);
}

void CameraFollow::OnDestroy() {
  // Another CameraFollow may have taken the slot since; only the current holder clears it.
  if (instance.get() == this) instance = nullptr;
}

void CameraFollow::AssignPlayer() {
  auto* mgr = TramPlayerManager::Instance.get();
  engine::GameObject* tram = mgr ? mgr->MainTramPlayer.get() : nullptr;
  // Without a manager or a tram this is null, and the loop then clears both targets on the
  // cameras.
  engine::Transform* t = tram ? tram->transform() : nullptr;
  for (auto* cam : {FollowCam.get(), startCam.get(), LevelEndCam.get()}) {
    if (!cam) continue;
    cam->follow = t;
    cam->lookAt = t;
    cam->SnapNextUpdate();
  }
}

void CameraFollow::Reflect(engine::TypeBuilder<CameraFollow>& t) {
  t.field<&CameraFollow::FollowCam>()
      .field<&CameraFollow::topSpeed>()
      .field<&CameraFollow::fovAtTopSpeed>()
      .field<&CameraFollow::pullBackAtTopSpeed>()
      .field<&CameraFollow::easeSeconds>()
      .field<&CameraFollow::startCam>()
      .field<&CameraFollow::LevelEndCam>()
      .op<&CameraFollow::AssignPlayer>()
      // Registered before the tram spawns on the first frame.
      .executionOrder(-200);
}

TL_REGISTER_TYPE(CameraFollow)
