#include "platform/desktop/audio/VoiceMixer.h"

#include <algorithm>
#include <cstring>

namespace platform::desktop {
namespace {
constexpr size_t kScratchSamples = 4096;
}

VoiceMixer::VoiceMixer(int channels, int deviceChannels)
    : channels_(size_t(std::max(channels, 1))), deviceChannels_(std::max(deviceChannels, 1)), scratch_(kScratchSamples) {}

int VoiceMixer::Play(const Sound& sound) {
  const size_t frame = sizeof(Sint16) * size_t(deviceChannels_);
  if (!sound.bytes || sound.length < frame) return -1;
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].playing) continue;
    Channel& c = channels_[i];
    c.sound = sound;
    c.sound.length -= sound.length % frame;
    c.sound.volume = std::clamp(sound.volume, 0, kMaxVolume);
    c.position = 0;
    c.playing = true;
    return int(i);
  }
  return -1;
}

void VoiceMixer::Halt(int channel) {
  if (channel >= 0 && channel < int(channels_.size())) channels_[size_t(channel)].playing = false;
}

void VoiceMixer::HaltSounding(const Uint8* bytes) {
  for (Channel& c : channels_)
    if (c.sound.bytes == bytes) c.playing = false;
}

void VoiceMixer::SetPaused(int channel, bool paused) {
  if (channel >= 0 && channel < int(channels_.size())) channels_[size_t(channel)].sound.paused = paused;
}

void VoiceMixer::SetVolume(int channel, int volume) {
  if (channel >= 0 && channel < int(channels_.size()))
    channels_[size_t(channel)].sound.volume = std::clamp(volume, 0, kMaxVolume);
}

void VoiceMixer::SetPanning(int channel, Uint8 left, Uint8 right) {
  if (channel < 0 || channel >= int(channels_.size())) return;
  channels_[size_t(channel)].sound.left = left;
  channels_[size_t(channel)].sound.right = right;
}

bool VoiceMixer::Playing(int channel) const {
  return channel >= 0 && channel < int(channels_.size()) && channels_[size_t(channel)].playing;
}

bool VoiceMixer::Sounds(const Uint8* bytes) const {
  return std::any_of(channels_.begin(), channels_.end(),
                     [bytes](const Channel& c) { return c.playing && c.sound.bytes == bytes; });
}

void VoiceMixer::Add(const Channel& c, size_t from, size_t bytes, Uint8* to) {
  const Uint8* src = c.sound.bytes + from;
  const bool panned = deviceChannels_ == 2 && (c.sound.left != 255 || c.sound.right != 255);
  if (!panned) {
    SDL_MixAudioFormat(to, src, AUDIO_S16SYS, Uint32(bytes), c.sound.volume);
    return;
  }
  // Each side's gain as a fraction of 255, the fraction cut towards zero.
  const float gain[2] = {float(c.sound.left) / 255.f, float(c.sound.right) / 255.f};
  const size_t per = scratch_.size() - scratch_.size() % 2;
  for (size_t done = 0; done < bytes;) {
    const size_t n = std::min(bytes - done, per * sizeof(Sint16));
    std::memcpy(scratch_.data(), src + done, n);
    for (size_t i = 0; i < n / sizeof(Sint16); ++i) scratch_[i] = Sint16(float(scratch_[i]) * gain[i % 2]);
    SDL_MixAudioFormat(to + done, reinterpret_cast<const Uint8*>(scratch_.data()), AUDIO_S16SYS, Uint32(n),
                       c.sound.volume);
    done += n;
  }
}

void VoiceMixer::Mix(Uint8* stream, int length) {
  std::memset(stream, 0, size_t(std::max(length, 0)));
  const size_t len = size_t(std::max(length, 0));
  for (Channel& c : channels_) {
    if (!c.playing || c.sound.paused) continue;
    for (size_t at = 0; at < len;) {
      const size_t n = std::min(c.sound.length - c.position, len - at);
      Add(c, c.position, n, stream + at);
      c.position += n;
      at += n;
      if (c.position < c.sound.length) continue;
      if (!c.sound.loop) {
        c.playing = false;
        break;
      }
      c.position = 0;
    }
  }
}

}  // namespace platform::desktop
