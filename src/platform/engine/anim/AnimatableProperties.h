#pragma once
#include <functional>
#include <string>

#include "platform/engine/core/Object.h"

namespace engine {

// The properties animation tracks may drive, by component type name and
// property name. Each package registers its own: "Transform"/"position",
// "GameObject"/"active", "Image"/"fillAmount", "CanvasGroup"/"alpha", ...
class AnimatableProperties {
 public:
  // Receives the target (the component, or the GameObject for "GameObject")
  // and `width` values.
  using Setter = std::function<void(Object* target, const float* values)>;
  struct Property {
    int width = 1;         // values per key: 1 float, 2 vector2, 3 vector3, 4 colour
    bool stepped = false;  // jumps from key to key (on/off switches)
    Setter set;
  };

  static void Register(const std::string& type, const std::string& property, int width, Setter set,
                       bool stepped = false);
  static const Property* Find(const std::string& type, const std::string& property);
  // "Transform.position, Image.fillAmount, ..." for error messages.
  static std::string List();
};

}  // namespace engine
