#include "world/CrossingBarrier.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time/Time.h"
#include "services/SoundManager.h"
#include "tram/TramPlayerManager.h"

namespace {

// How often, in seconds of look-ahead, the train's coming positions are checked.
constexpr float kLookStep = 0.25f;

float GroundDistance(engine::Vector3 a, engine::Vector3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void CrossingBarrier::Start() {
  if (bellClip) {
    auto* src = gameObject()->AddComponent<engine::AudioSource>();
    src->playOnAwake = false;
    src->loop = true;
    src->clip = bellClip;
    src->volume = 0.f;
    bell_ = engine::Ref<engine::AudioSource>(src);
  }
  Pose();
}

bool CrossingBarrier::TrainDue() const {
  const LaneMover* t = train.get();
  if (!t) return false;
  const engine::Vector3 here = transform()->position();
  const float reach = t->halfLength + clearance;
  for (float s = 0.f; s <= warnSeconds + 1e-3f; s += kLookStep)
    if (GroundDistance(t->PredictPosition(s), here) <= reach) return true;
  return false;
}

void CrossingBarrier::Update() {
  const float dt = engine::Time::deltaTime;
  warning_ = TrainDue();
  const float step = swingSeconds > 0.f ? dt / swingSeconds : 1.f;
  lowered_ = std::clamp(lowered_ + (warning_ ? step : -step), 0.f, 1.f);
  flashClock_ = warning_ ? flashClock_ + dt : 0.f;
  Pose();

  if (engine::AudioSource* src = bell_.get()) {
    const SoundManager* sounds = SoundManager::instance.get();
    float nearness = 1.f;
    if (auto* m = TramPlayerManager::Instance.get())
      if (engine::GameObject* tram = m->MainTramPlayer.get())
        nearness = std::clamp(1.f - GroundDistance(tram->transform()->position(), transform()->position()) /
                                        std::max(bellRange, 1.f),
                              0.f, 1.f);
    const bool ringing = warning_ && engine::Time::timeScale > 0.f;
    src->volume = ringing ? (sounds ? sounds->effectVolume : 0.5f) * nearness * nearness : 0.f;
    src->mute = !sounds || sounds->soundMuted;
    if (ringing && !src->isPlaying()) src->Play();
    if (!ringing && src->isPlaying()) src->Stop();
  }
}

void CrossingBarrier::Pose() {
  // An eased swing: quick to start, settling onto its rest.
  const float s = lowered_ * lowered_ * (3.f - 2.f * lowered_);
  const float roll = raisedAngle + (loweredAngle - raisedAngle) * s;
  for (auto& arm : arms)
    if (engine::Transform* a = arm.get()) a->SetLocalEulerAngles({0.f, 0.f, roll});
  const bool firstSet = flashPeriod <= 0.f || std::fmod(flashClock_, flashPeriod) < flashPeriod * 0.5f;
  for (auto& lamp : lampsA)
    if (engine::GameObject* l = lamp.get()) l->SetActive(warning_ && firstSet);
  for (auto& lamp : lampsB)
    if (engine::GameObject* l = lamp.get()) l->SetActive(warning_ && !firstSet);
}

void CrossingBarrier::Reflect(engine::TypeBuilder<CrossingBarrier>& t) {
  t.field<&CrossingBarrier::train>()
      .field<&CrossingBarrier::arms>()
      .field<&CrossingBarrier::lampsA>()
      .field<&CrossingBarrier::lampsB>()
      .field<&CrossingBarrier::bellClip>()
      .field<&CrossingBarrier::warnSeconds>()
      .field<&CrossingBarrier::clearance>()
      .field<&CrossingBarrier::raisedAngle>()
      .field<&CrossingBarrier::loweredAngle>()
      .field<&CrossingBarrier::swingSeconds>()
      .field<&CrossingBarrier::flashPeriod>()
      .field<&CrossingBarrier::bellRange>();
}

TL_REGISTER_TYPE(CrossingBarrier)
