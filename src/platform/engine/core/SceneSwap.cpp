/*
 * Holds at most one scene change until Apply destroys the old roots, copies the new scene's
 * identity into the active one and builds its contents.
 */
#include "platform/engine/core/SceneSwap.h"

#include "platform/engine/core/DestroyQueue.h"

namespace engine {

void SceneSwap::Begin(Scene newScene, std::function<bool(Scene&)> build) {
  // A second Begin before Apply replaces the first request.
  pending_ = std::make_unique<Pending>(Pending{std::move(newScene), std::move(build)});
}

void SceneSwap::Apply(Scene& active, DestroyQueue& destroyer) {
  if (!pending_) return;
  // Taken out first, so a Begin made from a destroy callback or from `build` is kept for the next
  // Apply.
  auto p = std::move(pending_);
  // `auto` makes a copy, so the list being walked does not change if destruction edits the scene's
  // roots.
  auto roots = active.GetRootGameObjects();
  destroyer.DestroyRoots(roots);
  active.ClearRoots();
  active.name = p->scene.name;
  active.path = p->scene.path;
  active.buildIndex = p->scene.buildIndex;
  active.isLoaded = true;
  if (p->build) p->build(active);
}

}  // namespace engine
