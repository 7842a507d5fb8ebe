#include "platform/engine/physics/Physics.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/ProcessState.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
// A level (or a test) that turns trigger hits off leaves the next world
// with the default.
[[maybe_unused]] const bool kQuerySwitchResets = (ProcessState::ResetWhenWorldCloses([] { Physics::queriesHitTriggers = true; }), true);

// UseGlobal reads the switch at the time of the call; Ignore fails the comparison with Collide and
// gives false.
bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  if (!World::Exists()) return false;
  return World::Get().GetSystem<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask,
                                                        HitTriggers(triggers));
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  // The full query needs somewhere to write its hit; callers of this overload want the yes or no
  // alone.
  RaycastHit ignored;
  return Raycast(ray.origin, ray.direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  if (!World::Exists()) return {};
  return World::Get().GetSystem<PhysicsWorld>().OverlapSphere(center, radius, layerMask, HitTriggers(triggers));
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!World::Exists()) {
    Debug::LogWarning("IgnoreLayerCollision: no world is running");
    return;
  }
  World::Get().GetSystem<PhysicsWorld>().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Without a world no pair counts as ignored, which matches the empty matrix of a new one.
  if (!World::Exists()) return false;
  return World::Get().GetSystem<PhysicsWorld>().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::AddMoverTest(std::function<bool(const Component*)> isMover) {
  if (!World::Exists()) {
    Debug::LogWarning("RegisterMoverType: no world is running");
    return;
  }
  World::Get().GetSystem<PhysicsWorld>().AddMoverTest(std::move(isMover));
}

}  // namespace engine
