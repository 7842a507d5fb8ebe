#pragma once
#include <vector>

#include "platform/engine/core/Object.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class World;

// Destruction of objects and components: Destroy (at the end of the frame,
// or after a delay of scaled time), DestroyImmediate, and tearing down whole
// scenes. A batch of trees costs time linear in the objects it holds: every
// object is marked first, each parent and scene drops its dying children in
// one pass, and the world's list loses its empty slots once per batch.
class DestroyQueue {
 public:
  explicit DestroyQueue(World& world) : world_(world) {}

  void Queue(Object* obj, float delay, double now);
  // Carries out delayed destroys that are due, then everything queued
  // (including what the destroy callbacks queue in turn).
  void Flush(double now);
  void DestroyNow(Object* obj);
  // Destroys the given root trees at once, callbacks included.
  void DestroyRoots(const std::vector<GameObject*>& roots);

 private:
  struct Delayed {
    Handle target;
    double due;
  };
  void DestroyTrees(const std::vector<Handle>& roots);
  void DestroyComponent(Component* c);
  void CollectDying(GameObject* root, std::vector<GameObject*>& out);

  World& world_;
  std::vector<Handle> queue_;
  std::vector<Delayed> delayed_;
};

}  // namespace engine
