#pragma once
#include "platform/engine/physics/Collider.h"

namespace engine {

// A capsule along local axis `direction` (0 = X, 1 = Y, 2 = Z): `height` is
// the whole length including the round ends, never less than the diameter.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;

  WorldShape MakeShape(Vector3 worldCenter, Quaternion rotation, Vector3 scale) const override;
  std::array<float, 4> ShapeParams() const override { return {radius, height, float(direction), 0.f}; }
  static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace engine
