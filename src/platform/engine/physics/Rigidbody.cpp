#include "platform/engine/physics/Rigidbody.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetPosition(Vector3 p) { transform()->SetPosition(p); }
void Rigidbody::SetRotation(Quaternion q) { transform()->SetRotation(q); }
void Rigidbody::MovePosition(Vector3 p) { transform()->SetPosition(p); }
void Rigidbody::MoveRotation(Quaternion q) { transform()->SetRotation(q); }

// Colliders look their body up once and keep it; a body coming or going
// tells them to look again.
void Rigidbody::Awake() { PhysicsWorld::BodiesChanged(); }
void Rigidbody::OnDestroy() { PhysicsWorld::BodiesChanged(); }

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.field<&Rigidbody::isKinematic>().field<&Rigidbody::useGravity>();
}

TL_REGISTER_TYPE(Rigidbody)

}  // namespace engine
