/*
 * Keeps the process-wide backend, silent until one is installed, and gives each new one the
 * listener's current volume and pause, since it has missed earlier SetListener calls.
 */
#include "platform/engine/audio/AudioBackend.h"

#include "platform/engine/audio/AudioListener.h"

namespace engine {
namespace {
std::shared_ptr<AudioBackend>& Current() {
  static std::shared_ptr<AudioBackend> b = std::make_shared<NullAudioBackend>();
  return b;
}
}  // namespace

void Audio::SetBackend(std::shared_ptr<AudioBackend> backend) {
  Current() = backend ? std::move(backend) : std::make_shared<NullAudioBackend>();
  Current()->SetListener(AudioListener::volume(), AudioListener::pause());
}

AudioBackend& Audio::backend() { return *Current(); }

}  // namespace engine
