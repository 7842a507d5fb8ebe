/*
 * Plays engine sounds through SDL_mixer's channels. Play turns a clip into a chunk in the device's
 * format, starts it on a free channel and records a new voice id there; the other calls find that
 * channel by id and do nothing once the sound has ended. Each chunk points into sample bytes held
 * beside it in the clip map, so an entry may go only when no channel is sounding it.
 */
#include "app/desktop/SdlMixerBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/core/Debug.h"
#include "platform/engine/audio/AudioClip.h"

namespace app {
namespace {
constexpr int kChannels = 32;
}

std::shared_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
  auto silent = [](const std::string& why) {
    engine::Debug::LogWarning("No sound: " + why + "; the game runs silent");
    return std::shared_ptr<SdlMixerBackend>();
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(std::string("no audio system (") + SDL_GetError() + ")");
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::string why = std::string("no audio device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent(why);
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The device may settle on other values than those asked for, so clips are converted to what is
  // reported here.
  Mix_QuerySpec(&freq, &format, &channels);
  Mix_AllocateChannels(kChannels);
  return std::make_shared<SdlMixerBackend>(freq, format, channels);
}

SdlMixerBackend::SdlMixerBackend(int frequency, Uint16 format, int channels)
    : frequency_(frequency), format_(format), channels_(channels), channelVoice_(kChannels, 0),
      channelSettings_(kChannels), channelPaused_(kChannels, false) {}

// The order matters: channels stop before their chunks are freed, and the chunks go while the
// mixer is still open. The sample bytes follow with the map, after this body.
SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  for (auto& [_, c] : clips_) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// An address alone does not identify a clip, since a new one may be allocated where an old one
// died; the weak pointer tells them apart.
Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<engine::AudioClip>& clip) {
  auto it = clips_.find(clip.get());
  if (it != clips_.end() && it->second.clip.lock() == clip) return it->second.chunk;
  if (it != clips_.end()) {
    // A new clip where a dead one lived: the old sound stops before its bytes go.
    for (int ch = 0; ch < kChannels; ++ch)
      if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second.chunk);
    clips_.erase(it);
  }
  if (clip->channels < 1 || clip->channels > 2 || clip->frequency <= 0 || clip->data.empty()) return nullptr;

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip->channels), clip->frequency, format_, Uint8(channels_),
                        frequency_) < 0) {
    engine::Debug::LogWarning("Sound \"" + clip->name + "\" cannot be converted for the device: " + SDL_GetError());
    return nullptr;
  }
  Converted c;
  c.clip = clip;
  const size_t inBytes = clip->data.size() * sizeof(int16_t);
  // The conversion runs in place and may grow the data on the way, so the buffer is len_mult times
  // the input.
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
  // The chunk borrows these bytes and does not copy them, so its pointer is taken after the last
  // resize. Moving the entry into the map keeps it valid, because a moved vector keeps its
  // storage.
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), Uint32(c.bytes.size()));
  if (!c.chunk) return nullptr;
  DropDeadClips();
  return (clips_[clip.get()] = std::move(c)).chunk;
}

void SdlMixerBackend::DropDeadClips() {
  for (auto it = clips_.begin(); it != clips_.end();) {
    if (!it->second.clip.expired()) {
      ++it;
      continue;
    }
    // A chunk still sounding on a channel must finish before its bytes go.
    bool busy = false;
    // A channel still reports its last chunk after finishing, so it must also be playing to count
    // as busy.
    for (int ch = 0; ch < kChannels; ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk) busy = true;
    if (busy) {
      ++it;
      continue;
    }
    Mix_FreeChunk(it->second.chunk);
    it = clips_.erase(it);
  }
}

// SDL_mixer counts a paused channel as playing, so a paused voice is still found and can be
// resumed. Voice 0 is turned away because unused channels carry that id.
int SdlMixerBackend::ChannelOf(engine::VoiceId voice) const {
  if (voice == 0) return -1;
  for (int ch = 0; ch < kChannels; ++ch)
    if (channelVoice_[size_t(ch)] == voice) return Mix_Playing(ch) ? ch : -1;
  return -1;
}

void SdlMixerBackend::Apply(int ch, const engine::VoiceSettings& s) {
  // Volume and master multiply: 0.5 and 0.5 give 0.25, which is 32 of SDL_mixer's 128.
  const float v = s.mute ? 0.f : std::clamp(s.volume, 0.f, 1.f) * std::clamp(master_, 0.f, 1.f);
  Mix_Volume(ch, int(std::lround(v * MIX_MAX_VOLUME)));
  const float pan = std::clamp(s.pan, -1.f, 1.f);
  // The near side stays full while the far one fades: a pan of -0.5 gives 255 left and 128 right.
  const Uint8 left = Uint8(std::lround(255.f * std::min(1.f, 1.f - pan)));
  const Uint8 right = Uint8(std::lround(255.f * std::min(1.f, 1.f + pan)));
  Mix_SetPanning(ch, left, right);
}

engine::VoiceId SdlMixerBackend::Play(const std::shared_ptr<engine::AudioClip>& clip,
                                      const engine::VoiceSettings& settings) {
  if (!clip) return 0;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  // The first -1 asks for any free channel; a loop count of -1 repeats without end and 0 plays
  // once.
  const int ch = Mix_PlayChannel(-1, chunk, settings.loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: the sound is dropped
  const engine::VoiceId id = ++next_;
  channelVoice_[size_t(ch)] = id;
  channelSettings_[size_t(ch)] = settings;
  channelPaused_[size_t(ch)] = false;
  // A channel keeps the volume of the sound before it, so the new voice's settings must be applied
  // on every start.
  Apply(ch, settings);
  if (listenerPaused_) Mix_Pause(ch);
  return id;
}

void SdlMixerBackend::Stop(engine::VoiceId voice) {
  const int ch = ChannelOf(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channelVoice_[size_t(ch)] = 0;
}

void SdlMixerBackend::SetPaused(engine::VoiceId voice, bool paused) {
  const int ch = ChannelOf(voice);
  if (ch < 0) return;
  channelPaused_[size_t(ch)] = paused;
  // The channel runs only when neither the voice nor the listener is paused.
  if (paused || listenerPaused_) Mix_Pause(ch);
  else Mix_Resume(ch);
}

void SdlMixerBackend::Update(engine::VoiceId voice, const engine::VoiceSettings& settings) {
  const int ch = ChannelOf(voice);
  if (ch < 0) return;
  channelSettings_[size_t(ch)] = settings;
  Apply(ch, settings);
}

void SdlMixerBackend::SetListener(float masterVolume, bool paused) {
  master_ = masterVolume;
  listenerPaused_ = paused;
  for (int ch = 0; ch < kChannels; ++ch) {
    // Ended voices keep their id in the table, so the mixer is asked as well before a channel is
    // touched.
    if (!channelVoice_[size_t(ch)] || !Mix_Playing(ch)) continue;
    // Channel volumes include the master, so a change of master means applying the stored settings
    // again.
    Apply(ch, channelSettings_[size_t(ch)]);
    if (paused || channelPaused_[size_t(ch)]) Mix_Pause(ch);
    else Mix_Resume(ch);
  }
}

}  // namespace app
