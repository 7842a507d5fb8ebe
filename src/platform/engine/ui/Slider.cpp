#include "platform/engine/ui/Slider.h"

#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {
namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

float Slider::Clamped(float v) const {
  // The bounds are sorted first, so minValue may be larger than maxValue. NaN and infinities
  // become the lower bound before clamping.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  // std::round takes halves away from zero: with a range of 0 to 10, 2.5 becomes 3.
  return wholeNumbers ? std::round(v) : v;
}

// Clamped on reading too, because minValue and maxValue are public and may change after value_ was
// stored.
float Slider::value() const { return Clamped(value_); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // An empty range has no meaningful fraction, so it reads as 0.
  if (Mathf::Approximately(minValue, maxValue)) return 0.f;
  return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue, maxValue, v)); }

void Slider::Set(float v, bool notify) {
  // Taken through value(), so the comparison below is between two clamped numbers: at the maximum
  // of 1, setting 5 gives 1 again and raises no event.
  float before = value();
  value_ = Clamped(v);
  // Runs before the listeners, which therefore find the visuals already moved, and also when the
  // value is unchanged, since the range or direction may have been altered.
  UpdateVisuals();
  if (value_ == before || !notify) return;
  onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool vertical = Vertical(direction), reversed = Reversed(direction);
  int axis = vertical ? 1 : 0;
  // Works on a copy and replaces one component, so the anchors on the other axis keep what the
  // layout gave them.
  auto setAxis = [axis](Vector2 v, float x) {
    (axis == 0 ? v.x : v.y) = x;
    return v;
  };
  if (RectTransform* fill = fillRect.get()) {
    Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
    // The fill stretches from the starting edge. At n = 0.25 it spans anchors 0 to 0.25, or 0.75
    // to 1 when reversed.
    if (reversed) {
      lo = setAxis(lo, 1.f - n);
      hi = setAxis(hi, 1.f);
    } else {
      lo = setAxis(lo, 0.f);
      hi = setAxis(hi, n);
    }
    fill->SetLayout(lo, hi, fill->pivot(), fill->anchoredPosition(), fill->sizeDelta());
  }
  if (RectTransform* handle = handleRect.get()) {
    // Both anchors get the same coordinate, which pins the handle to a point on the axis: 0.75 for
    // a reversed slider at n = 0.25.
    float at = reversed ? 1.f - n : n;
    Vector2 lo = setAxis(handle->anchorMin(), at), hi = setAxis(handle->anchorMax(), at);
    handle->SetLayout(lo, hi, handle->pivot(), handle->anchoredPosition(), handle->sizeDelta());
  }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
  // The handle moves within its parent's rectangle; without a handle, the fill's or our own.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area)
    if (RectTransform* f = fillRect.get()) area = dynamic_cast<RectTransform*>(f->parent());
  if (!area) area = dynamic_cast<RectTransform*>(transform());
  if (!area) return;
  Rect r = area->rect();
  // Local space makes the measurement follow the area's own position, rotation and scale.
  Vector3 local = area->InverseTransformPoint({screenPoint.x, screenPoint.y, area->position().z});
  bool vertical = Vertical(direction);
  float len = vertical ? r.height : r.width;
  // Guards the division below; an area with no length leaves the value as it was.
  if (len <= 0) return;
  float t = vertical ? (local.y - r.y) / len : (local.x - r.x) / len;
  // A pointer beyond either end gives that end's value. For RightToLeft, a point a quarter of the
  // way from the left then becomes 0.75.
  t = Mathf::Clamp01(t);
  if (Reversed(direction)) t = 1.f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  // The base class records the press even when the slider then refuses to move.
  Selectable::OnPointerDown(e);
  if (e.button != 0 || !IsInteractable()) return;
  SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  SetFromPointer(e.position);
}

void Slider::Awake() {
  Selectable::Awake();
  // The reflected "value" field is value_ itself and bypasses Set(), so the range is applied here,
  // with no event.
  value_ = Clamped(value_);
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.field<&Slider::minValue>()
      .field<&Slider::maxValue>()
      .field<&Slider::wholeNumbers>()
      .field<&Slider::direction>()
      .field<&Slider::fillRect>()
      .field<&Slider::handleRect>()
      .field("value", &Slider::value_)
      .field<&Slider::onValueChanged>()
      .op<&Slider::SetValue>();
}

TL_REGISTER_TYPE_WITH_BASE(Slider, Selectable)

}  // namespace engine
