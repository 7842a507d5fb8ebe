#include "platform/engine/ui/CanvasGroup.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Canvas.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::Of(const GameObject* go) {
  Effect e;
  for (const GameObject* g = go; g; g = g->Parent()) {
    bool stop = false;
    for (auto* group : g->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      e.alpha *= Mathf::Clamp01(group->alpha);
      e.interactable = e.interactable && group->interactable;
      e.blocksRaycasts = e.blocksRaycasts && group->blocksRaycasts;
      // Only noted here and acted on after the loop, so the other groups on this same object still
      // count.
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
    // Groups do not reach across the root of a canvas tree.
    if (auto* c = g->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
  }
  return e;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.field<&CanvasGroup::alpha>()
      .field<&CanvasGroup::interactable>()
      .field<&CanvasGroup::blocksRaycasts>()
      .field<&CanvasGroup::ignoreParentGroups>()
      .op<&CanvasGroup::SetAlpha>();
}

TL_REGISTER_TYPE(CanvasGroup)

}  // namespace engine
