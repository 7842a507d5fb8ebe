#pragma once
#include "platform/engine/physics/Collider.h"

namespace engine {

// An oriented box of `size` (local units) around `center`.
class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};

  WorldShape MakeShape(Vector3 worldCenter, Quaternion rotation, Vector3 scale) const override;
  std::array<float, 4> ShapeParams() const override { return {size.x, size.y, size.z, 0.f}; }
  static void Reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace engine
