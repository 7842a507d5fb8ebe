#include "platform/engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"

namespace engine {

float CanvasScaler::ScaleFactor(int screenW, int screenH) const {
  if (screenW <= 0 || screenH <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
  const float user = userScale > 0.f ? userScale : 1.f;
  float logW = std::log2(float(screenW) * user / referenceResolution.x);
  float logH = std::log2(float(screenH) * user / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logW, logH));
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::exp2(std::max(logW, logH));
  float match = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(Mathf::LerpUnclamped(logW, logH, match));
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.field<&CanvasScaler::referenceResolution>()
      .field<&CanvasScaler::screenMatchMode>()
      .field<&CanvasScaler::matchWidthOrHeight>()
      .field<&CanvasScaler::userScale>();
}

TL_REGISTER_TYPE(CanvasScaler)

}  // namespace engine
