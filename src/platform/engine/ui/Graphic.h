#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

class RectTransform;

// Something a canvas draws in its RectTransform: the base of images and
// texts. A raycast target takes pointer presses over its rectangle.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  // The RectTransform of this object, or null when it has a plain Transform.
  RectTransform* rectTransform() const;
  // Keeps the colour, sets its alpha.
  void SetAlpha(float a) { color.a = a; }
  void SetColor(Color c) { color = c; }

  static void Reflect(TypeBuilder<Graphic>& t);
};

}  // namespace engine
