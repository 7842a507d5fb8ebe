#include "tram/TramRideSound.h"

#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "services/SoundManager.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"

namespace {

// Under this a tram counts as standing, in metres per second.
constexpr float kStandingSpeed = 0.3f;

}  // namespace

TramRideSound::Mix TramRideSound::MixAt(float speedFraction) {
  const float s = std::clamp(speedFraction, 0.f, 1.4f);
  Mix m;
  // The motor never quite stops humming; it rises a fifth and a half by top speed.
  m.humVolume = 0.18f + 0.32f * std::min(s, 1.f);
  m.humPitch = 0.75f + 0.55f * s;
  // The wheels come in as the tram rolls, the joints clacking faster with speed.
  m.railVolume = 0.6f * std::min(s * 1.4f, 1.f);
  m.railPitch = 0.6f + 0.6f * s;
  return m;
}

engine::AudioSource* TramRideSound::MakeLoop(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return nullptr;
  auto* src = gameObject()->AddComponent<engine::AudioSource>();
  src->playOnAwake = false;
  src->loop = true;
  src->clip = clip;
  src->volume = 0.f;
  src->Play();
  return src;
}

void TramRideSound::Start() {
  hum_ = MakeLoop(humClip);
  rail_ = MakeLoop(railClip);
}

void TramRideSound::Update() {
  float speed = 0.f;
  bool onTrack = false;
  if (auto* m = TramPlayerManager::Instance.get())
    if (engine::GameObject* tram = m->MainTramPlayer.get())
      if (auto* f = tram->GetComponent<TramTrackFollower>()) {
        speed = f->follow ? f->tempSpeed : 0.f;  // a tram held at a station stands
        onTrack = true;
      }
  const Mix mix = MixAt(topSpeed > 0.f ? speed / topSpeed : 0.f);
  const SoundManager* sounds = SoundManager::instance.get();
  const float effects = sounds ? sounds->effectVolume : 0.5f;
  const bool muted = !sounds || sounds->soundMuted;
  // A paused game, or no tram on a track, is quiet.
  const float gate = (engine::Time::timeScale > 0.f && onTrack) ? 1.f : 0.f;
  auto apply = [&](engine::AudioSource* src, float volume, float pitch) {
    if (!src) return;
    src->volume = volume * effects * gate;
    src->pitch = pitch;
    src->mute = muted;
  };
  apply(hum_.get(), mix.humVolume, mix.humPitch);
  apply(rail_.get(), mix.railVolume, mix.railPitch);

  if (!onTrack || engine::Time::timeScale <= 0.f) return;
  if (speed < kStandingSpeed) {
    stoodFor_ += engine::Time::deltaTime;
  } else {
    if (stoodFor_ >= bellAfterStanding && sounds)
      SoundManager::instance->PlaySound(SoundManager::kStationStart);
    stoodFor_ = 0.f;
  }
}

void TramRideSound::Reflect(engine::TypeBuilder<TramRideSound>& t) {
  t.field<&TramRideSound::humClip>()
      .field<&TramRideSound::railClip>()
      .field<&TramRideSound::topSpeed>()
      .field<&TramRideSound::bellAfterStanding>();
}

TL_REGISTER_TYPE(TramRideSound)
