#pragma once
#include <array>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/physics/Bounds.h"
#include "platform/engine/physics/Ray.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/physics/Shape.h"

namespace engine {

class Rigidbody;

// Where a collider's shape stands: `center` carried to world space, the
// object's world rotation and lossy scale, and a fingerprint of the parent
// chain (which objects, how many components) that changes when the object is
// re-parented or a parent gains or loses a component.
struct ColliderPose {
  Vector3 center{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
  uint64_t chain = 0;
};

// What a pose of an object without a parent was worked out from, and the
// parts of it that do not depend on where the object stands.
struct PoseMemo {
  bool valid = false;
  Quaternion localRotation{};
  Vector3 localScale{}, center{};
  Vector3 offset{};  // `center`, scaled and turned
  Quaternion rotation{};
  Vector3 scale{};
};

// Base of the box, sphere and capsule colliders. The shape sits at `center`
// in the object's local space and follows the object's world pose, scale
// included. A collider takes part in the physics step while it is enabled on
// an active object.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center{};
  // Counts this collider as moving by itself, for objects that are moved by
  // something other than a Rigidbody and still need trigger events.
  bool treatAsMover = false;

  // The Rigidbody on this object or the nearest parent that has one.
  Rigidbody* attachedRigidbody() const;
  // World-space bounds of the shape as the object stands now.
  Bounds bounds() const;
  Vector3 ClosestPoint(Vector3 position) const;
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  // The shape for a world placement: `worldCenter` is `center` carried to
  // world space, `rotation` and `scale` the object's world rotation and lossy scale.
  // It depends on nothing else but ShapeParams(), and a box or sphere is
  // centred on `worldCenter`: the physics step moves the box or sphere of a
  // collider that only moved (WorldShape::MoveCenter) instead of asking again.
  virtual WorldShape MakeShape(Vector3 worldCenter, Quaternion rotation, Vector3 scale) const = 0;
  // The shape fields as numbers, so the physics step notices edits to them.
  virtual std::array<float, 4> ShapeParams() const = 0;
  WorldShape worldShape() const;
  ColliderPose pose() const;
  // The same pose, for the physics step: `memo` is kept from one call to the
  // next, so an object without a parent that moved without turning or
  // scaling only has its position added.
  ColliderPose pose(PoseMemo& memo) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Collider>& t);

  // The physics world's slot for this collider, -1 while not in the step.
  int physicsProxy = -1;
};

}  // namespace engine
