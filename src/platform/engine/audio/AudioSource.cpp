#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSystem.h"

namespace engine {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.field<&AudioSource::clip>()
      .field<&AudioSource::volume>()
      .field<&AudioSource::pitch>()
      .field<&AudioSource::mute>()
      .field<&AudioSource::loop>()
      .field<&AudioSource::playOnAwake>()
      .field<&AudioSource::spatialBlend>()
      .field<&AudioSource::minDistance>()
      .field<&AudioSource::maxDistance>()
      .op<&AudioSource::Play>()
      .op<&AudioSource::Stop>()
      .op<&AudioSource::Pause>()
      .op<&AudioSource::UnPause>();
}

AudioSource::~AudioSource() {
  // The ids are lost with this object, so a looping voice left running could no longer be stopped
  // through it.
  for (auto& v : voices_) Audio::backend().Stop(v.id);
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Debug::LogWarning(std::string("AudioSource on '") + name() + "': " + what +
                    " ignored because the source is disabled or its object inactive");
  return false;
}

AudioSource::Voice* AudioSource::StartVoice(const std::shared_ptr<AudioClip>& c, float scale, bool oneShot) {
  Voice v;
  v.clip = c;
  v.scale = scale;
  v.oneShot = oneShot;
  v.looping = !oneShot && loop;
  // The sign is dropped because progress only counts forwards. The floor keeps a voice started at
  // pitch 0 advancing, so that a clip that does not loop still finishes in the end.
  v.rate = std::fabs(pitch) > 1e-3f ? std::fabs(pitch) : 1e-3f;
  v.startedAt = Time::unscaledTimeAsDouble;
  v.listenerPauseAtStart = AudioListener::pausedSeconds();
  v.sent = SettingsFor(v);
  v.id = Audio::backend().Play(c, v.sent);
  // A voice that could not start is not stored, so voices_ holds only ids the backend has issued.
  if (v.id == 0) return nullptr;
  voices_.push_back(std::move(v));
  World::Get().GetSystem<AudioSystem>().Track(this);
  return &voices_.back();
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  // Only the main voice is cut off; one-shots sound on. This happens before the clip test, so Play
  // without a clip silences the previous one.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!it->oneShot) {
      Audio::backend().Stop(it->id);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  if (!clip) return;
  StartVoice(clip, 1.f, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c) {
    Debug::LogWarning("AudioSource on '" + name() + "': PlayOneShot was given no clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  StartVoice(c, std::max(0.f, volumeScale), true);
}

void AudioSource::Stop() {
  for (auto& v : voices_) Audio::backend().Stop(v.id);
  voices_.clear();
}

void AudioSource::Pause() {
  for (auto& v : voices_) {
    // A negative pausedSince means not paused. Skipping voices already paused keeps their original
    // pause start.
    if (v.pausedSince >= 0) continue;
    v.pausedSince = Time::unscaledTimeAsDouble;
    Audio::backend().SetPaused(v.id, true);
  }
}

void AudioSource::UnPause() {
  for (auto& v : voices_) {
    if (v.pausedSince < 0) continue;
    v.pausedTotal += std::max(0.0, Time::unscaledTimeAsDouble - v.pausedSince);
    v.pausedSince = -1;
    Audio::backend().SetPaused(v.id, false);
  }
}

// A voice started at 10 with rate 2, paused by itself for 1 s and at another time globally for 2
// s, stands at (16 - 10 - 1 - 2) * 2 = 6 s when the clock reads 16.
double AudioSource::Position(const Voice& v) const {
  double now = v.pausedSince >= 0 ? v.pausedSince : Time::unscaledTimeAsDouble;
  double listenerPaused = AudioListener::pausedSeconds() - v.listenerPauseAtStart;
  return std::max(0.0, now - v.startedAt - v.pausedTotal - listenerPaused) * v.rate;
}

bool AudioSource::Finished(const Voice& v) const {
  // Tested before looping, so an empty clip counts as finished even when it loops and the next
  // Sync removes it.
  if (!v.clip || v.clip->samples() == 0) return true;
  return !v.looping && Position(v) >= double(v.clip->length());
}

bool AudioSource::isPlaying() const {
  for (auto& v : voices_)
    if (v.pausedSince < 0 && !Finished(v)) return true;
  return false;
}

float AudioSource::time() const {
  for (auto& v : voices_) {
    if (v.oneShot) continue;
    double len = v.clip ? v.clip->length() : 0.0;
    if (len <= 0) return 0.f;
    double p = Position(v);
    // On a clip of 4 s, position 9 reads as 1 when looping and as 4 otherwise.
    return float(v.looping ? std::fmod(p, len) : std::min(p, len));
  }
  return 0.f;
}

VoiceSettings AudioSource::SettingsFor(const Voice& v) const {
  VoiceSettings s;
  s.pitch = pitch;
  s.loop = v.looping;
  s.mute = mute;
  float gain = 1.f;
  float blend = std::clamp(spatialBlend, 0.f, 1.f);
  AudioListener* ears = blend > 0 ? AudioListener::active() : nullptr;
  if (ears) {
    Vector3 offset = transform()->position() - ears->transform()->position();
    float d = offset.magnitude();
    float lo = std::max(0.01f, minDistance);
    // Keeping hi at or above lo gives std::clamp a valid range even when maxDistance is the
    // smaller. Past hi the fade stays at lo / hi instead of reaching 0.
    float hi = std::max(lo, maxDistance);
    // Inverse-distance fade, the usual "logarithmic" roll-off of game audio.
    float fade = lo / std::clamp(d, lo, hi);
    // With lo = 1 and d = 4 the fade is 0.25, and a blend of 0.5 softens it to 1 - 0.75 * 0.5 =
    // 0.625.
    gain = 1.f + (fade - 1.f) * blend;
    // At almost no distance there is no direction to divide out, so the pan stays centred.
    if (d > 1e-4f) s.pan = std::clamp(Vector3::Dot(offset / d, ears->transform()->right()), -1.f, 1.f) * blend;
  }
  s.volume = std::clamp(volume, 0.f, 1.f) * v.scale * gain;
  return s;
}

bool AudioSource::Sync() {
  std::erase_if(voices_, [this](const Voice& v) { return Finished(v); });
  for (auto& v : voices_) {
    VoiceSettings s = SettingsFor(v);
    // Compares with what was last sent, to spare the backend needless calls. Looping is left out
    // because it is fixed when the voice starts.
    if (s.volume != v.sent.volume || s.pan != v.sent.pan || s.mute != v.sent.mute || s.pitch != v.sent.pitch) {
      v.sent = s;
      Audio::backend().Update(v.id, s);
    }
  }
  return !voices_.empty();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// Ends one-shots too and forgets positions, so enabling again can only start a clip from its
// beginning.
void AudioSource::OnDisable() { Stop(); }

TL_REGISTER_TYPE(AudioSource)

}  // namespace engine
