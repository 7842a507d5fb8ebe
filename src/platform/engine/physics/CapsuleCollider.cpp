#include "platform/engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"

namespace engine {

WorldShape CapsuleCollider::MakeShape(Vector3 worldCenter, Quaternion rotation, Vector3 scale) const {
  // An out-of-range axis falls back to Y, as a freshly added capsule stands.
  int axis = direction >= 0 && direction <= 2 ? direction : 1;
  Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  // The round part cannot stretch unevenly, so the larger of the two cross scales sets the radius.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = std::fabs(radius) * across;
  // Height 2 and radius 0.5 leave a half segment of 0.5; a height below the diameter gives 0, a
  // sphere.
  float half = std::max(std::fabs(height) * s[axis] * 0.5f - r, 0.f);
  Vector3 local{};
  local[axis] = 1.f;
  Vector3 d = rotation * local * half;
  return WorldShape::Capsule(worldCenter - d, worldCenter + d, r);
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.field<&CapsuleCollider::radius>()
      .field<&CapsuleCollider::height>()
      .field<&CapsuleCollider::direction>();
}

TL_REGISTER_TYPE_WITH_BASE(CapsuleCollider, Collider)

}  // namespace engine
