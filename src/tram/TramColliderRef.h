#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/physics/Collider.h"

// The switchboard of the tram's colliders: the three side colliders that
// obstacles hit, and the coin magnet's volume with its effect.
class TramColliderRef : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Collider>> colliders;
  engine::Ref<engine::Collider> magneticCollider;
  engine::Ref<engine::GameObject> magnetVfx;

  void CollisionOff();
  void CollisionON();
  void MagneticFeildOn();
  void MagneticFeildOFF();

  static void Reflect(engine::TypeBuilder<TramColliderRef>& t);
};
