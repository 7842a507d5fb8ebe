#include "platform/engine/physics/Collider.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SameBits.h"

namespace engine {

namespace {
constexpr uint64_t kChainStart = 1469598103934665603ull;
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
}  // namespace

ColliderPose Collider::pose() const {
  ColliderPose p;
  p.center = center;
  uint64_t h = kChainStart;
  // Same composition as Transform::TransformPoint, in one walk up the chain.
  for (const Transform* t = transform(); t; t = t->parent()) {
    p.center = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p.center);
    p.rotation = t->localRotation() * p.rotation;
    p.scale = Vector3::Scale(t->localScale(), p.scale);
    h = Mix(h, reinterpret_cast<uintptr_t>(t));
    h = Mix(h, t->gameObject()->components().size());
  }
  p.rotation = p.rotation.normalized();
  p.chain = h;
  return p;
}

ColliderPose Collider::pose(PoseMemo& memo) const {
  const Transform* t = transform();
  if (t->parent()) {
    memo.valid = false;
    return pose();
  }
  // The walk of pose() for one transform, its parts kept apart: each sum
  // and product is the one pose() makes, so the result is the same.
  Quaternion q = t->localRotation();
  Vector3 s = t->localScale();
  if (!memo.valid || !SameBits(q, memo.localRotation) || !SameBits(s, memo.localScale) ||
      !SameBits(center, memo.center)) {
    memo.valid = true;
    memo.localRotation = q;
    memo.localScale = s;
    memo.center = center;
    memo.offset = q * Vector3::Scale(s, center);
    memo.rotation = (q * Quaternion{}).normalized();
    memo.scale = Vector3::Scale(s, Vector3{1, 1, 1});
  }
  ColliderPose p;
  p.center = t->localPosition() + memo.offset;
  p.rotation = memo.rotation;
  p.scale = memo.scale;
  p.chain = Mix(Mix(kChainStart, reinterpret_cast<uintptr_t>(t)), t->gameObject()->components().size());
  return p;
}

WorldShape Collider::worldShape() const {
  ColliderPose p = pose();
  return MakeShape(p.center, p.rotation, p.scale);
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

Bounds Collider::bounds() const {
  WorldShape s = worldShape();
  Bounds b;
  b.SetMinMax(s.lo, s.hi);
  return b;
}

Vector3 Collider::ClosestPoint(Vector3 position) const { return ClosestPointOnShape(worldShape(), position); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  float d;
  Vector3 n;
  // On a miss `hit` is left as the caller passed it.
  if (!RayShape(worldShape(), ray.origin, ray.direction, maxDistance, d, n)) return false;
  hit.point = ray.GetPoint(d);
  hit.normal = n;
  hit.distance = d;
  hit.collider = const_cast<Collider*>(this);
  hit.transform = transform();
  hit.rigidbody = attachedRigidbody();
  return true;
}

void Collider::Awake() { World::Get().GetSystem<PhysicsWorld>(); }

void Collider::OnEnable() { World::Get().GetSystem<PhysicsWorld>().Add(this); }

void Collider::OnDisable() {
  // The lookup may find no physics world, in which case there is nothing to leave.
  if (auto* w = World::Get().FindSystem<PhysicsWorld>()) w->Remove(this, true);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.field<&Collider::isTrigger>()
      .field<&Collider::center>()
      .field<&Collider::treatAsMover>();
}

TL_REGISTER_TYPE(Collider)

}  // namespace engine
