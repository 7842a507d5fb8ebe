#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Scene.h"

namespace engine {

// A scene load under way. progress reaches 0.9 when the scene is ready and
// stays there until allowSceneActivation is true; then the scene replaces the
// current one at the next frame start and isDone becomes true.
class AsyncOperation {
 public:
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone() const { return done_; }
  std::function<void(AsyncOperation&)> completed;

 private:
  friend class SceneManager;
  bool done_ = false;
  bool ready_ = false;
  bool failed_ = false;
  int buildIndex_ = -1;
  int requestFrame_ = 0;
};

// The build list comes from content/build.json: {"scenes": ["Scenes/Loading.json", ...]}.
class SceneManager {
 public:
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static Scene& GetActiveScene();
  static int sceneCountInBuildSettings();
  static std::string ScenePath(int buildIndex);
  // Called by the world every frame start.
  static void Tick();
  static void Reset();
};

}  // namespace engine
