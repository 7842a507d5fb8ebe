#include "platform/engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"

namespace engine {

WorldShape SphereCollider::MakeShape(Vector3 worldCenter, Quaternion, Vector3 scale) const {
  // Signs are dropped so mirroring keeps a positive size: radius 0.5, scale (1,-3,2) gives 1.5.
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return WorldShape::Sphere(worldCenter, std::fabs(radius) * s);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) { t.field<&SphereCollider::radius>(); }

TL_REGISTER_TYPE_WITH_BASE(SphereCollider, Collider)

}  // namespace engine
