#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/audio/AudioClip.h"

namespace engine {

using VoiceId = uint64_t;

// What a mixer needs to know about one playing sound. `volume` already
// includes the one-shot scale and the distance fade of 3D sources; the
// listener's master volume arrives separately through SetListener.
struct VoiceSettings {
  float volume = 1.f;  // 0..1
  float pan = 0.f;     // -1 left .. 1 right
  float pitch = 1.f;
  bool loop = false;
  bool mute = false;
};

// The mixer that makes sounds audible. Every call comes from the main thread.
// A voice that has finished on its own may still be named in a later Stop or
// Update call; the backend ignores such calls.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip; returns an id for later calls, 0 when it could not start.
  virtual VoiceId Play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  // Volume, pan or mute of a playing voice changed.
  virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
  // AudioListener::volume and AudioListener::pause.
  virtual void SetListener(float masterVolume, bool paused) = 0;
};

// Plays nothing; the default until a front end installs a mixer.
class NullAudioBackend : public AudioBackend {
 public:
  VoiceId Play(const std::shared_ptr<AudioClip>&, const VoiceSettings&) override { return ++last_; }
  void Stop(VoiceId) override {}
  void SetPaused(VoiceId, bool) override {}
  void Update(VoiceId, const VoiceSettings&) override {}
  void SetListener(float, bool) override {}

 private:
  VoiceId last_ = 0;
};

// The process-wide mixer choice.
class Audio {
 public:
  // Null restores the silent backend.
  static void SetBackend(std::shared_ptr<AudioBackend> backend);
  static AudioBackend& backend();
};

}  // namespace engine
