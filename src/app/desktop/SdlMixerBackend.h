#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"

namespace app {

// Plays the engine's sounds through SDL2_mixer: each voice on a mixer
// channel, clips converted to the device format once and kept while the
// clip lives.
class SdlMixerBackend : public engine::AudioBackend {
 public:
  // Null (after one warning) when no audio device can be opened; the game
  // then runs silent.
  static std::shared_ptr<SdlMixerBackend> Open();
  ~SdlMixerBackend() override;

  engine::VoiceId Play(const std::shared_ptr<engine::AudioClip>& clip, const engine::VoiceSettings& settings) override;
  void Stop(engine::VoiceId voice) override;
  void SetPaused(engine::VoiceId voice, bool paused) override;
  void Update(engine::VoiceId voice, const engine::VoiceSettings& settings) override;
  void SetListener(float masterVolume, bool paused) override;

  SdlMixerBackend(int frequency, Uint16 format, int channels);

 private:
  struct Converted {
    std::weak_ptr<engine::AudioClip> clip;
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<engine::AudioClip>& clip);
  // The channel still playing this voice, or -1.
  int ChannelOf(engine::VoiceId voice) const;
  void Apply(int channel, const engine::VoiceSettings& s);
  void DropDeadClips();

  int frequency_;
  Uint16 format_;
  int channels_;
  float master_ = 1.f;
  bool listenerPaused_ = false;
  engine::VoiceId next_ = 0;
  std::vector<engine::VoiceId> channelVoice_;
  std::vector<engine::VoiceSettings> channelSettings_;
  std::vector<bool> channelPaused_;
  std::unordered_map<const engine::AudioClip*, Converted> clips_;
};

}  // namespace app
