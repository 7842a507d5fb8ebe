#include "platform/engine/render/Light.h"

#include "platform/engine/content/TypeBuilder.h"

namespace engine {

void Light::Reflect(TypeBuilder<Light>& t) {
  t.field<&Light::type>()
      .field<&Light::color>()
      .field<&Light::intensity>()
      .field<&Light::range>();
}

TL_REGISTER_TYPE(Light)

}  // namespace engine
