#pragma once
#include <array>
#include <string_view>

#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline constexpr std::array<std::string_view, 4> kSliderDirectionNames = {"LeftToRight", "RightToLeft", "BottomToTop",
                                                                          "TopToBottom"};
ENGINE_NAMED_ENUM_CODEC(SliderDirection, kSliderDirectionNames);

// A value between minValue and maxValue set by dragging along the control.
// Changing the value runs onValueChanged with the new value; setting the
// value it already has runs nothing. The fill and handle rectangles follow
// the value.
class Slider : public Selectable, public IDragHandler {
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  PersistentEvent<float> onValueChanged;

  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as 0..1 between minValue and maxValue.
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void Awake() override;
  void OnEnable() override;

  static void Reflect(TypeBuilder<Slider>& t);

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screenPoint);

  float value_ = 0.f;
};

}  // namespace engine
