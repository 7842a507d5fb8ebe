#pragma once
#include <string>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"

namespace engine {

// A mixer for tests: plays nothing and records every call.
class RecordingAudioBackend : public AudioBackend {
 public:
  enum class Kind { Play, Stop, Pause, Resume, Update };
  struct Event {
    Kind kind;
    VoiceId voice;
    std::string clip;  // the clip's name
    VoiceSettings settings;
  };

  VoiceId Play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Update(VoiceId voice, const VoiceSettings& settings) override;
  void SetListener(float masterVolume, bool paused) override;

  std::vector<Event> events;
  float masterVolume = 1.f;
  bool listenerPaused = false;

  // Names of the clips started, in order.
  std::vector<std::string> Played() const;
  int PlayCount(const std::string& clip) const;
  // The settings a voice has now (its last Play or Update).
  const VoiceSettings* Current(VoiceId voice) const;
  bool IsStopped(VoiceId voice) const;
  void Clear() { events.clear(); }

 private:
  VoiceId next_ = 1;
  std::vector<std::pair<VoiceId, std::string>> clips_;
  std::string ClipOf(VoiceId v) const;
};

}  // namespace engine
