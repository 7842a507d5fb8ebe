#pragma once
#include <functional>
#include <limits>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/physics/Ray.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Component;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Queries and settings of the running world's physics.
class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // Whether queries see triggers when they ask for the global setting.
  static inline bool queriesHitTriggers = true;

  // The nearest collider the ray meets within maxDistance, on a layer in
  // layerMask. A ray that starts inside a collider does not hit that collider.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider touching the sphere, on a layer in layerMask.
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Layer collision matrix of the running world (every pair collides at first).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Colliders on or below an object that has a component of type T count as
  // moving (for trigger events), as if the object had a Rigidbody. For
  // packages that move objects themselves, such as a track follower. Holds
  // for the running world: each world starts with no such types.
  template <class T>
  static void RegisterMoverType() {
    AddMoverTest([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  }
  static void AddMoverTest(std::function<bool(const Component*)> isMover);
};

}  // namespace engine
