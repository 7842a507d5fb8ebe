/*
 * Holds a scene's identity, its loaded flag and plain pointers to its root objects, which the
 * friend classes can edit directly.
 */
#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool isLoaded = false;

  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int rootCount() const { return int(roots_.size()); }
  bool IsValid() const { return isLoaded; }
  // Forgets the pointers without deleting anything; SceneSwap has the roots destroyed first.
  void ClearRoots() { roots_.clear(); }

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  friend class DestroyQueue;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
