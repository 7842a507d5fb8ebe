#include "platform/engine/render/Light.h"

namespace engine {

void Light::Reflect(TypeBuilder<Light>& t) {
  t.field("type", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range);
}

}  // namespace engine
