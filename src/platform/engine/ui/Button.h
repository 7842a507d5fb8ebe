#pragma once
#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/ui/Selectable.h"

namespace engine {

// A control that runs its onClick list when pressed and released on it
// while interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  PersistentEvent<> onClick;

  void OnPointerClick(const PointerEventData& e) override;
  // Clicks as the player would (for scripted flows and the autoplay driver);
  // does nothing unless the button is interactable and active.
  void Press();

  static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine
