/*
 * Turns the mixer calls on voices into entries of one event list, and answers queries by searching
 * that list. Clip names are also kept in clips_, which Clear leaves alone, so a voice started
 * before a Clear can still be named in later events.
 */
#include "platform/engine/audio/RecordingAudioBackend.h"

namespace engine {

VoiceId RecordingAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings) {
  // Ids count up from 1 and are not reset by Clear, so no two voices share an entry.
  VoiceId id = next_++;
  std::string name = clip ? clip->name : std::string();
  clips_.push_back({id, name});
  events.push_back({Kind::Play, id, name, settings});
  return id;
}

std::string RecordingAudioBackend::ClipOf(VoiceId v) const {
  for (auto& [id, name] : clips_)
    if (id == v) return name;
  return {};
}

void RecordingAudioBackend::Stop(VoiceId voice) { events.push_back({Kind::Stop, voice, ClipOf(voice), {}}); }

void RecordingAudioBackend::SetPaused(VoiceId voice, bool paused) {
  events.push_back({paused ? Kind::Pause : Kind::Resume, voice, ClipOf(voice), {}});
}

void RecordingAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
  events.push_back({Kind::Update, voice, ClipOf(voice), settings});
}

// Listener state is overwritten, not logged as an event.
void RecordingAudioBackend::SetListener(float volume, bool paused) {
  masterVolume = volume;
  listenerPaused = paused;
}

std::vector<std::string> RecordingAudioBackend::Played() const {
  std::vector<std::string> out;
  for (auto& e : events)
    if (e.kind == Kind::Play) out.push_back(e.clip);
  return out;
}

int RecordingAudioBackend::PlayCount(const std::string& clip) const {
  int n = 0;
  for (auto& e : events)
    if (e.kind == Kind::Play && e.clip == clip) ++n;
  return n;
}

// Searches from the newest event back, so an Update wins over the earlier Play. The pointer leads
// into events and may dangle after the next recorded call or Clear.
const VoiceSettings* RecordingAudioBackend::Current(VoiceId voice) const {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->voice == voice && (it->kind == Kind::Play || it->kind == Kind::Update)) return &it->settings;
  return nullptr;
}

bool RecordingAudioBackend::IsStopped(VoiceId voice) const {
  for (auto& e : events)
    if (e.voice == voice && e.kind == Kind::Stop) return true;
  return false;
}

}  // namespace engine
