#pragma once
#include <array>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

enum class Transition { None, ColorTint };
inline constexpr std::array<std::string_view, 2> kTransitionNames = {"None", "ColorTint"};
ENGINE_NAMED_ENUM_CODEC(Transition, kTransitionNames);

// Tints of a control's target graphic by state (multiplied with its colour).
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.961f, 0.961f, 0.961f, 1.f};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
  Color selectedColor{0.961f, 0.961f, 0.961f, 1.f};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  float colorMultiplier = 1.f;
  static void Reflect(TypeBuilder<ColorBlock>& t);
};

// A control the player can press (buttons, sliders). Pressing an
// interactable one makes it the event system's selected object. A control
// that is not interactable still takes the press (nothing below it gets it)
// but does not react.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  void SetInteractable(bool on) { interactable = on; }
  // Own switch, enabled, and every canvas group above allowing it.
  bool IsInteractable() const;
  State currentState() const;
  // The tint the target graphic is drawn with now.
  Color tintColor() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void Awake() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Selectable>& t);

 private:
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace engine
