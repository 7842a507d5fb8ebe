#include "platform/engine/ui/Selectable.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"

namespace engine {

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
  t.field<&ColorBlock::normalColor>()
      .field<&ColorBlock::highlightedColor>()
      .field<&ColorBlock::pressedColor>()
      .field<&ColorBlock::selectedColor>()
      .field<&ColorBlock::disabledColor>()
      .field<&ColorBlock::colorMultiplier>();
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::Of(gameObject()).interactable;
}

// The order of the tests is the priority: a pressed control that is also selected and hovered
// reports Pressed, and a selected one under the pointer reports Selected.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() == gameObject()) return State::Selected;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

Color Selectable::tintColor() const {
  // White leaves the graphic's own colour unchanged when the draw list multiplies the two.
  if (transition != Transition::ColorTint) return Color::white();
  Color c;
  switch (currentState()) {
    case State::Normal:
      c = colors.normalColor;
      break;
    case State::Highlighted:
      c = colors.highlightedColor;
      break;
    case State::Pressed:
      c = colors.pressedColor;
      break;
    case State::Selected:
      c = colors.selectedColor;
      break;
    case State::Disabled:
      c = colors.disabledColor;
      break;
  }
  return c * colors.colorMultiplier;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  // The flag is set even when the control is not interactable; currentState() hides it behind
  // Disabled. If the control becomes interactable while still held, it shows as Pressed.
  if (e.button == 0) pressed_ = true;
}
void Selectable::OnPointerUp(const PointerEventData& e) {
  if (e.button == 0) pressed_ = false;
}
void Selectable::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { hovered_ = false; }

void Selectable::Awake() {
  // A graphic assigned beforehand is kept; the lookup is the fallback.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  // Without this reset a control disabled while held would show as Pressed when it is enabled
  // again.
  pressed_ = hovered_ = false;
  // A control that can no longer be pressed must not stay selected.
  if (EventSystem* es = EventSystem::current(); es && es->rawSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.field<&Selectable::interactable>()
      .field<&Selectable::transition>()
      .field<&Selectable::colors>()
      .field<&Selectable::targetGraphic>()
      .op<&Selectable::SetInteractable>();
}

TL_REGISTER_TYPE(Selectable)

}  // namespace engine
