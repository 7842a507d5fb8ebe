#pragma once
#include <vector>

#include "platform/engine/core/World.h"

namespace engine {

class AudioSource;

// Keeps the mixer in step with the sources that are playing: settings
// changed during the frame, 3D fades as things move, finished voices.
class AudioSystem : public EngineSystem {
 public:
  void Track(AudioSource* source);
  void OnEndOfFrame() override;
  void OnComponentDestroyed(Component* c) override;

 private:
  std::vector<Ref<AudioSource>> sources_;
};

}  // namespace engine
