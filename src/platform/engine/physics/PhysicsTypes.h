#pragma once

namespace engine {

// Registers the colliders and Rigidbody for content (once per process).
void RegisterPhysicsTypes();

}  // namespace engine
