#include "platform/camera/CameraSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/KindOf.h"
#include "platform/engine/time/Time.h"

namespace platform::camera {

CameraSystem& CameraSystem::Get() { return engine::World::Get().GetSystem<CameraSystem>(); }

void CameraSystem::Register(VirtualCamera* cam) {
  // Removing first keeps a camera from being listed twice, and clears out references to destroyed
  // ones as well.
  Unregister(cam);
  cameras_.push_back(cam);
}
void CameraSystem::Unregister(VirtualCamera* cam) {
  std::erase_if(cameras_, [cam](const engine::Ref<VirtualCamera>& r) { return !r || r.get() == cam; });
}
void CameraSystem::Register(CameraBrain* brain) {
  Unregister(brain);
  brains_.push_back(brain);
}
void CameraSystem::Unregister(CameraBrain* brain) {
  std::erase_if(brains_, [brain](const engine::Ref<CameraBrain>& r) { return !r || r.get() == brain; });
}

void CameraSystem::OnComponentDestroyed(engine::Component* c) {
  if (auto* cam = engine::KindOf<VirtualCamera>(c)) Unregister(cam);
  if (auto* brain = engine::KindOf<CameraBrain>(c)) Unregister(brain);
}

VirtualCamera* CameraSystem::Best() const {
  VirtualCamera* best = nullptr;
  for (auto& r : cameras_) {
    VirtualCamera* c = r.get();
    if (!c || !c->IsLive()) continue;
    // With priorities 10, 10 and 5 and stamps 3, 7 and 9, the second wins: the stamp counts only
    // between equal priorities.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->activationStamp() > best->activationStamp()))
      best = c;
  }
  return best;
}

void CameraSystem::AddImpulse(engine::Vector3 velocity, float duration, float frequency) {
  impulses_.push_back({velocity, time_, duration, frequency});
}

engine::Vector3 CameraSystem::ImpulseAt(double t) const {
  engine::Vector3 sum{};
  for (auto& i : impulses_) {
    double age = t - i.start;
    if (age < 0 || age > i.duration) continue;
    // Halfway through a 0.3 s impulse at 12 Hz, fade is 0.5 and wave is cos(3.6 pi), about 0.31,
    // so roughly 15% of the velocity is added as displacement.
    float fade = 1.f - float(age / i.duration);
    float wave = std::cos(2.f * engine::Mathf::PI * i.frequency * float(age));
    sum += i.velocity * (fade * wave);
  }
  return sum;
}

void CameraSystem::OnCameras() {
  const float dt = engine::Time::deltaTime;
  time_ += dt;
  std::erase_if(impulses_, [this](const Impulse& i) { return time_ - i.start > i.duration; });
  // Copies: a camera update may not change the lists, but a destroyed
  // camera drops out of them.
  auto cams = cameras_;
  for (auto& r : cams)
    if (VirtualCamera* c = r.get(); c && c->IsLive()) c->UpdateCamera(dt, time_);
  // Brains come last; run earlier, they would show the virtual cameras one frame late.
  auto brains = brains_;
  for (auto& r : brains)
    if (CameraBrain* b = r.get(); b && b->isActiveAndEnabled()) b->UpdateBrain();
}

}  // namespace platform::camera
