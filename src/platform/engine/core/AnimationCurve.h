#pragma once
#include <vector>

#include "platform/engine/content/Reflection.h"

namespace engine {

// A curve through keyframes, read between them with a smooth (cubic
// Hermite, flat-tangent-free) or linear blend, and held flat past the ends.
// Content: {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}], "smooth": true}.
struct CurveKey {
  float time = 0;
  float value = 0;
  static void Reflect(TypeBuilder<CurveKey>& t) { t.field<&CurveKey::time>().field<&CurveKey::value>(); }
};

struct AnimationCurve {
  std::vector<CurveKey> keys;
  bool smooth = true;

  float Evaluate(float time) const;
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  static void Reflect(TypeBuilder<AnimationCurve>& t) {
    t.field<&AnimationCurve::keys>().field<&AnimationCurve::smooth>();
  }
};

}  // namespace engine
