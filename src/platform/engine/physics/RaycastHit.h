/*
 * Result record that PhysicsWorld::Raycast fills on a hit and leaves untouched on a miss.
 */
#pragma once
#include "platform/engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point{};
  Vector3 normal{};
  float distance = 0.f;
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;
};

}  // namespace engine
