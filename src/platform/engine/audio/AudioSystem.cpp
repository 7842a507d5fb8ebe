/*
 * Holds the sources that may still be sounding, each at most once, and syncs them every frame,
 * dropping those that are gone or have nothing left to play.
 */
#include "platform/engine/audio/AudioSystem.h"

#include <algorithm>

#include "platform/engine/audio/AudioSource.h"

namespace engine {

void AudioSystem::Track(AudioSource* source) {
  for (auto& s : sources_)
    if (s.get() == source) return;
  sources_.push_back(source);
}

void AudioSystem::OnEndOfFrame() {
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s || !s->Sync(); });
}

void AudioSystem::OnComponentDestroyed(Component* c) {
  std::erase_if(sources_, [c](const Ref<AudioSource>& s) { return s.get() == c; });
}

}  // namespace engine
