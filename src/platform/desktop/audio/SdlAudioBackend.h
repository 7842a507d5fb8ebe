#pragma once
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/desktop/audio/VoiceMixer.h"
#include "platform/engine/audio/AudioBackend.h"

namespace platform::desktop {

// Plays the engine's sounds on SDL's audio device: each voice on a channel
// of our own mixer, clips converted to the device format once and kept
// while the clip lives. The engine decodes its sounds itself, so nothing
// more than SDL is needed to hear them.
class SdlAudioBackend : public engine::AudioBackend {
 public:
  // Null (after one warning) when no audio device can be opened; the game
  // then runs silent.
  static std::shared_ptr<SdlAudioBackend> Open();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  engine::VoiceId Play(const std::shared_ptr<engine::AudioClip>& clip, const engine::VoiceSettings& settings) override;
  void Stop(engine::VoiceId voice) override;
  void SetPaused(engine::VoiceId voice, bool paused) override;
  void Update(engine::VoiceId voice, const engine::VoiceSettings& settings) override;
  void SetListener(float masterVolume, bool paused) override;

  SdlAudioBackend() = default;

 private:
  struct Converted {
    std::weak_ptr<engine::AudioClip> clip;
    std::vector<Uint8> bytes;
  };
  // Runs on SDL's audio thread, which holds the device's lock meanwhile.
  static void Fill(void* self, Uint8* stream, int length);
  const Converted* ConvertedFor(const std::shared_ptr<engine::AudioClip>& clip);
  // The channel still playing this voice, or -1.
  int ChannelOf(engine::VoiceId voice) const;
  void Apply(int channel, const engine::VoiceSettings& s);
  void DropDeadClips();

  SDL_AudioDeviceID device_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  std::unique_ptr<VoiceMixer> mixer_;
  float master_ = 1.f;
  bool listenerPaused_ = false;
  engine::VoiceId next_ = 0;
  std::vector<engine::VoiceId> channelVoice_;
  std::vector<engine::VoiceSettings> channelSettings_;
  std::vector<bool> channelPaused_;
  std::unordered_map<const engine::AudioClip*, Converted> clips_;
};

}  // namespace platform::desktop
