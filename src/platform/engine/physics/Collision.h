#pragma once
#include "platform/engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a component is told about the other side of a solid (non-trigger)
// contact. Pointers are valid for the duration of the callback only.
struct Collision {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;
  // A point where the two shapes touch and the direction that separates the
  // receiver from the other collider fastest (zero on exit).
  Vector3 point{};
  Vector3 normal{};
};

}  // namespace engine
