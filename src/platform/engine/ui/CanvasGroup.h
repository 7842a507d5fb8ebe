#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

class GameObject;

// Fades, locks or lets pointer presses through a whole branch of the UI.
// Groups nest: alphas multiply and any group that is not interactable or
// does not block raycasts wins, up to a group that ignores its parents.
class CanvasGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void SetAlpha(float a) { alpha = Mathf::Clamp01(a); }

  // The combined effect of the enabled groups on `go` and above it.
  struct Effect {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect Of(const GameObject* go);

  static void Reflect(TypeBuilder<CanvasGroup>& t);
};

}  // namespace engine
