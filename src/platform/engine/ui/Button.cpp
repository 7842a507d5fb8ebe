#include "platform/engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.button != 0) return;
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::Reflect(TypeBuilder<Button>& t) { t.field<&Button::onClick>().op<&Button::Press>(); }

}  // namespace engine
