#include "platform/engine/audio/AudioListener.h"

#include <algorithm>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/ProcessState.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/audio/AudioBackend.h"

namespace engine {
namespace {
float g_volume = 1.f;
bool g_paused = false;
double g_pausedTotal = 0;
double g_pausedSince = 0;
// The listener of the next game starts unpaused at full volume, with no
// paused time counted.
[[maybe_unused]] const bool kListenerResets = (ProcessState::ResetWhenWorldCloses([] {
                                                 g_volume = 1.f;
                                                 g_paused = false;
                                                 g_pausedTotal = g_pausedSince = 0;
                                               }),
                                               true);
}  // namespace

float AudioListener::volume() { return g_volume; }
void AudioListener::SetVolume(float v) {
  g_volume = std::clamp(v, 0.f, 1.f);
  Audio::backend().SetListener(g_volume, g_paused);
}

bool AudioListener::pause() { return g_paused; }
void AudioListener::SetPause(bool paused) {
  // A repeated pause must not move g_pausedSince, or the time already spent in this pause would be
  // lost.
  if (paused == g_paused) return;
  double now = Time::unscaledTimeAsDouble;
  if (paused)
    g_pausedSince = now;
  else
    g_pausedTotal += std::max(0.0, now - g_pausedSince);
  g_paused = paused;
  Audio::backend().SetListener(g_volume, g_paused);
}

// After a pause from 10 to 14 and another begun at 20, the result at 23 is 4 + 3 = 7.
double AudioListener::pausedSeconds() {
  return g_pausedTotal + (g_paused ? std::max(0.0, Time::unscaledTimeAsDouble - g_pausedSince) : 0.0);
}

AudioListener* AudioListener::active() {
  if (!World::Exists()) return nullptr;
  return World::Get().FindObjectOfType<AudioListener>();
}

void AudioListener::OnEnable() {
  int n = int(World::Get().FindObjectsOfType<AudioListener>().size());
  if (n > 1)
    Debug::LogWarning("There are " + std::to_string(n) + " audio listeners in the scene (the one on '" + name() +
                      "' was just enabled); keep exactly one enabled");
}

TL_REGISTER_TYPE(AudioListener)

}  // namespace engine
