#pragma once
#include <functional>
#include <memory>

#include "platform/engine/core/Scene.h"

namespace engine {

class DestroyQueue;

// A scene change asked for during a frame and carried out at the start of
// the next: every root of the active scene is destroyed (callbacks
// included), then the new scene's contents are built into it.
class SceneSwap {
 public:
  void Begin(Scene newScene, std::function<bool(Scene&)> build);
  bool pending() const { return pending_ != nullptr; }
  // Carries out the pending swap, if any, on `active`.
  void Apply(Scene& active, DestroyQueue& destroyer);

 private:
  struct Pending {
    Scene scene;
    std::function<bool(Scene&)> build;
  };
  std::unique_ptr<Pending> pending_;
};

}  // namespace engine
