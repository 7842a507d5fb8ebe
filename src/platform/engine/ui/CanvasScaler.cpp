/*
 * Turns the screen size into one canvas scale by blending the width and height ratios as
 * logarithms.
 */
#include "platform/engine/ui/CanvasScaler.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactor(int screenW, int screenH) const {
  if (screenW <= 0 || screenH <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
  // With a 1080x1920 reference, a 2160x1920 screen gives logs 1 and 0; match 0.5 then yields
  // 2^0.5, about 1.41.
  float logW = std::log2(float(screenW) / referenceResolution.x);
  float logH = std::log2(float(screenH) / referenceResolution.y);
  float match = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(Mathf::LerpUnclamped(logW, logH, match));
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.field<&CanvasScaler::referenceResolution>()
      .field<&CanvasScaler::matchWidthOrHeight>();
}

}  // namespace engine
