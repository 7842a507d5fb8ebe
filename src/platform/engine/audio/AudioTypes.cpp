/*
 * Enters the audio types in the type registry and connects .wav files to the resource loader.
 */
#include "platform/engine/audio/AudioTypes.h"

#include "platform/engine/content/Reflection.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
  RegisterType<AudioClip>("AudioClip");
  RegisterType<AudioSource>("AudioSource");
  RegisterType<AudioListener>("AudioListener");
  // The loader gets the path without its extension, so ".wav" is put back before the file is read.
  Resources::RegisterLoader(typeid(AudioClip), {".wav"}, [](const std::string& base) -> std::shared_ptr<Asset> {
    return AudioClip::LoadWav(base + ".wav");
  });
}

}  // namespace engine
