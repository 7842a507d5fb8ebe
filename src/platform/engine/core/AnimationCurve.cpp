#include "platform/engine/core/AnimationCurve.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Keys are expected in time order; find the span holding `time`.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float u = (time - a.time) / span;
  if (!smooth) return a.value + (b.value - a.value) * u;
  // Tangents from the neighbouring keys (Catmull-Rom style), so a curve of
  // several keys runs through them without corners.
  auto slope = [&](size_t i) {
    if (i == 0 || i + 1 >= keys.size()) return 0.f;
    float dt = keys[i + 1].time - keys[i - 1].time;
    return dt > 0 ? (keys[i + 1].value - keys[i - 1].value) / dt : 0.f;
  };
  size_t ia = size_t(it - keys.begin()) - 1;
  float m0 = slope(ia) * span, m1 = slope(ia + 1) * span;
  float u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  return AnimationCurve{{{t0, v0}, {t1, v1}}, false};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{{{t0, v0}, {t1, v1}}, true};
}

}  // namespace engine
