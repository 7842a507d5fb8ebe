#include "platform/desktop/audio/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/core/Debug.h"

namespace platform::desktop {
namespace {
constexpr int kChannels = 32;

// The device's lock: held by SDL's audio thread while it mixes, and by the
// main thread while it changes a channel.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};
}  // namespace

std::shared_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
  auto silent = [](const std::string& why) {
    engine::Debug::LogWarning("No sound: " + why + "; the game runs silent");
    return std::shared_ptr<SdlAudioBackend>();
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(std::string("no audio system (") + SDL_GetError() + ")");
  auto backend = std::make_shared<SdlAudioBackend>();
  // CD-rate 16-bit stereo in buffers of 1024 frames; a device that prefers
  // another rate gets it, and the sounds are converted to it.
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioBackend::Fill;
  want.userdata = backend.get();
  backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (backend->device_ == 0) {
    std::string why = std::string("no audio device (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent(why);
  }
  backend->frequency_ = have.freq;
  backend->channels_ = have.channels;
  backend->mixer_ = std::make_unique<VoiceMixer>(kChannels, have.channels);
  backend->channelVoice_.assign(kChannels, 0);
  backend->channelSettings_.assign(kChannels, engine::VoiceSettings{});
  backend->channelPaused_.assign(kChannels, false);
  SDL_PauseAudioDevice(backend->device_, 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Fill(void* self, Uint8* stream, int length) {
  static_cast<SdlAudioBackend*>(self)->mixer_->Mix(stream, length);
}

const SdlAudioBackend::Converted* SdlAudioBackend::ConvertedFor(const std::shared_ptr<engine::AudioClip>& clip) {
  auto it = clips_.find(clip.get());
  if (it != clips_.end() && it->second.clip.lock() == clip) return &it->second;
  if (it != clips_.end()) {
    // A new clip where a dead one lived: the old sound stops before its bytes go.
    {
      DeviceLock lock(device_);
      mixer_->HaltSounding(it->second.bytes.data());
    }
    clips_.erase(it);
  }
  if (clip->channels < 1 || clip->channels > 2 || clip->frequency <= 0 || clip->data.empty()) return nullptr;

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip->channels), clip->frequency, AUDIO_S16SYS, Uint8(channels_),
                        frequency_) < 0) {
    engine::Debug::LogWarning("Sound \"" + clip->name + "\" cannot be converted for the device: " + SDL_GetError());
    return nullptr;
  }
  Converted c;
  c.clip = clip;
  const size_t inBytes = clip->data.size() * sizeof(int16_t);
  c.bytes.resize(inBytes * size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(c.bytes.data(), clip->data.data(), inBytes);
  cvt.buf = c.bytes.data();
  cvt.len = int(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    engine::Debug::LogWarning("Sound \"" + clip->name + "\" cannot be converted for the device: " + SDL_GetError());
    return nullptr;
  }
  c.bytes.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
  // The converter's work space is several times the sound; only the sound stays.
  c.bytes.shrink_to_fit();
  if (c.bytes.empty()) return nullptr;
  DropDeadClips();
  return &(clips_[clip.get()] = std::move(c));
}

void SdlAudioBackend::DropDeadClips() {
  DeviceLock lock(device_);
  for (auto it = clips_.begin(); it != clips_.end();) {
    // A sound still playing on a channel must finish before its bytes go.
    if (!it->second.clip.expired() || mixer_->Sounds(it->second.bytes.data())) {
      ++it;
      continue;
    }
    it = clips_.erase(it);
  }
}

int SdlAudioBackend::ChannelOf(engine::VoiceId voice) const {
  if (voice == 0) return -1;
  DeviceLock lock(device_);
  for (int ch = 0; ch < kChannels; ++ch)
    if (channelVoice_[size_t(ch)] == voice) return mixer_->Playing(ch) ? ch : -1;
  return -1;
}

namespace {
int MixerVolume(const engine::VoiceSettings& s, float master) {
  const float v = s.mute ? 0.f : std::clamp(s.volume, 0.f, 1.f) * std::clamp(master, 0.f, 1.f);
  return int(std::lround(v * VoiceMixer::kMaxVolume));
}
void Gains(const engine::VoiceSettings& s, Uint8& left, Uint8& right) {
  const float pan = std::clamp(s.pan, -1.f, 1.f);
  left = Uint8(std::lround(255.f * std::min(1.f, 1.f - pan)));
  right = Uint8(std::lround(255.f * std::min(1.f, 1.f + pan)));
}
}  // namespace

void SdlAudioBackend::Apply(int ch, const engine::VoiceSettings& s) {
  Uint8 left = 255, right = 255;
  Gains(s, left, right);
  DeviceLock lock(device_);
  mixer_->SetVolume(ch, MixerVolume(s, master_));
  mixer_->SetPanning(ch, left, right);
}

engine::VoiceId SdlAudioBackend::Play(const std::shared_ptr<engine::AudioClip>& clip,
                                      const engine::VoiceSettings& settings) {
  if (!clip) return 0;
  const Converted* sound = ConvertedFor(clip);
  if (!sound) return 0;
  VoiceMixer::Sound s;
  s.bytes = sound->bytes.data();
  s.length = sound->bytes.size();
  s.loop = settings.loop;
  s.volume = MixerVolume(settings, master_);
  Gains(settings, s.left, s.right);
  s.paused = listenerPaused_;
  DeviceLock lock(device_);
  const int ch = mixer_->Play(s);
  if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: the sound is dropped
  const engine::VoiceId id = ++next_;
  channelVoice_[size_t(ch)] = id;
  channelSettings_[size_t(ch)] = settings;
  channelPaused_[size_t(ch)] = false;
  return id;
}

void SdlAudioBackend::Stop(engine::VoiceId voice) {
  const int ch = ChannelOf(voice);
  if (ch < 0) return;
  DeviceLock lock(device_);
  mixer_->Halt(ch);
  channelVoice_[size_t(ch)] = 0;
}

void SdlAudioBackend::SetPaused(engine::VoiceId voice, bool paused) {
  const int ch = ChannelOf(voice);
  if (ch < 0) return;
  channelPaused_[size_t(ch)] = paused;
  DeviceLock lock(device_);
  mixer_->SetPaused(ch, paused || listenerPaused_);
}

void SdlAudioBackend::Update(engine::VoiceId voice, const engine::VoiceSettings& settings) {
  const int ch = ChannelOf(voice);
  if (ch < 0) return;
  channelSettings_[size_t(ch)] = settings;
  Apply(ch, settings);
}

void SdlAudioBackend::SetListener(float masterVolume, bool paused) {
  master_ = masterVolume;
  listenerPaused_ = paused;
  DeviceLock lock(device_);
  for (int ch = 0; ch < kChannels; ++ch) {
    if (!channelVoice_[size_t(ch)] || !mixer_->Playing(ch)) continue;
    Apply(ch, channelSettings_[size_t(ch)]);
    mixer_->SetPaused(ch, paused || channelPaused_[size_t(ch)]);
  }
}

}  // namespace platform::desktop
