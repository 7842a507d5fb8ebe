#pragma once
#include <map>
#include <memory>

#include "platform/engine/audio/AudioBackend.h"

namespace platform::web {

// The engine's sounds through the browser's Web Audio: each clip becomes an
// audio buffer once, each voice a buffer source through its own gain and
// stereo panner into one master gain. Browsers keep the audio context
// suspended until the player's first tap, click or key; Resume is called
// then, and sounds played before it are silent, as on a phone before the
// app has sound.
class WebAudioBackend final : public engine::AudioBackend {
 public:
  WebAudioBackend();
  ~WebAudioBackend() override;

  // Whether the browser gave the page an audio context at all.
  bool available() const { return available_; }
  void Resume();

  engine::VoiceId Play(const std::shared_ptr<engine::AudioClip>& clip, const engine::VoiceSettings& settings) override;
  void Stop(engine::VoiceId voice) override;
  void SetPaused(engine::VoiceId voice, bool paused) override;
  void Update(engine::VoiceId voice, const engine::VoiceSettings& settings) override;
  void SetListener(float masterVolume, bool paused) override;

 private:
  struct Buffer {
    std::weak_ptr<engine::AudioClip> clip;
    int id = 0;
  };
  int BufferFor(const std::shared_ptr<engine::AudioClip>& clip);

  bool available_ = false;
  engine::VoiceId nextVoice_ = 0;
  int nextBuffer_ = 0;
  std::map<const engine::AudioClip*, Buffer> buffers_;
};

}  // namespace platform::web
