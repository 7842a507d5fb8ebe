#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

// Scales a canvas with the screen so a layout made for the reference
// resolution keeps its proportions: matchWidthOrHeight 0 follows the
// width, 1 the height, values between blend the two (geometrically).
class CanvasScaler : public Component {
 public:
  Vector2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.f;

  float ScaleFactor(int screenW, int screenH) const;
  static void Reflect(TypeBuilder<CanvasScaler>& t);
};

}  // namespace engine
