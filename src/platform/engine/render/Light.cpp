/*
 * Hands the light's adjustable fields to the type builder that describes it for reflection.
 */
#include "platform/engine/render/Light.h"

namespace engine {

void Light::Reflect(TypeBuilder<Light>& t) {
  t.field<&Light::type>()
      .field<&Light::color>()
      .field<&Light::intensity>()
      .field<&Light::range>();
}

}  // namespace engine
