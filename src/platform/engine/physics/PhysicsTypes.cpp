/*
 * Registers the physics components with the content system under the names given as strings; the
 * box, sphere and capsule name Collider as their base, while Rigidbody is registered without one.
 */
#include "platform/engine/physics/PhysicsTypes.h"

#include "platform/engine/content/Reflection.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
  RegisterType<Collider>("Collider");
  RegisterType<BoxCollider, Collider>("BoxCollider");
  RegisterType<SphereCollider, Collider>("SphereCollider");
  RegisterType<CapsuleCollider, Collider>("CapsuleCollider");
  RegisterType<Rigidbody>("Rigidbody");
}

}  // namespace engine
