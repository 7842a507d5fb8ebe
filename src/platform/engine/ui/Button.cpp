#include "platform/engine/ui/Button.h"

#include "platform/engine/content/TypeBuilder.h"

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

TL_REGISTER_TYPE_WITH_BASE(Button, Selectable)

}  // namespace engine
