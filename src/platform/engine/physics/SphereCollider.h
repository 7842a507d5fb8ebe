#pragma once
#include "platform/engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` around `center`; the largest axis of the object's
// scale scales the radius.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  WorldShape MakeShape(Vector3 worldCenter, Quaternion rotation, Vector3 scale) const override;
  std::array<float, 4> ShapeParams() const override { return {radius, 0.f, 0.f, 0.f}; }
  static void Reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace engine
