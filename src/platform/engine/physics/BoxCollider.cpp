#include "platform/engine/physics/BoxCollider.h"

#include <cmath>

#include "platform/engine/content/TypeBuilder.h"

namespace engine {

WorldShape BoxCollider::MakeShape(Vector3 worldCenter, Quaternion rotation, Vector3 scale) const {
  // The absolute value keeps mirrored objects valid: size 2 at scale -3 gives half size 3.
  Vector3 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
               std::fabs(size.z * scale.z) * 0.5f};
  return WorldShape::Box(worldCenter, rotation, half);
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) { t.field<&BoxCollider::size>(); }

TL_REGISTER_TYPE_WITH_BASE(BoxCollider, Collider)

}  // namespace engine
