#include "app/TrafficSensor.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Physics.h"
#include "tram/TramPlayerManager.h"

namespace app {

bool TrafficSensor::TrafficAhead() {
  const int layer = engine::LayerMask::NameToLayer("Traffic");
  auto* trams = TramPlayerManager::Instance.get();
  engine::GameObject* tram = trams ? trams->MainTramPlayer.get() : nullptr;
  if (layer < 0 || !tram) return false;
  const engine::Transform* t = tram->transform();
  const engine::Vector3 ahead = t->forward();
  // Spheres along the heading, overlapping so no gap lets a car through.
  for (float d = kNearest; d <= kFarthest; d += kHalfWidth) {
    const engine::Vector3 centre = t->position() + ahead * d;
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, kHalfWidth, 1 << layer))
      if (c->enabled() && c->gameObject()->activeInHierarchy()) return true;
  }
  return false;
}

}  // namespace app
