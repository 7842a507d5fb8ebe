#include "platform/engine/physics/Collider.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {

ColliderPose Collider::pose() const {
  ColliderPose p;
  p.center = center;
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  // Same composition as Transform::TransformPoint, in one walk up the chain.
  for (const Transform* t = transform(); t; t = t->parent()) {
    p.center = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p.center);
    p.rotation = t->localRotation() * p.rotation;
    p.scale = Vector3::Scale(t->localScale(), p.scale);
    mix(reinterpret_cast<uintptr_t>(t));
    mix(t->gameObject()->components().size());
  }
  p.rotation = p.rotation.normalized();
  p.chain = h;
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
  if (auto* w = World::Get().FindSystem<PhysicsWorld>()) w->Remove(this, true);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.field<&Collider::isTrigger>()
      .field<&Collider::center>()
      .field<&Collider::treatAsMover>();
}

TL_REGISTER_TYPE(Collider)

}  // namespace engine
