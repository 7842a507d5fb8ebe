#pragma once
#include <string>

#include "platform/engine/content/Reflection.h"
#include "platform/engine/anim/Animator.h"
#include "world/LaneMover.h"

// A pedestrian walking across the track on a zebra crossing, back to the
// start at the "PedEndTrigger" marker; thrown aside when the tram hits them.
class ObjectsMovement : public LaneMover {
 public:
  engine::Ref<engine::Animator> animator;  // taken on the first frame

  void OnMove();
  // The throw after the tram hit the pedestrian on side `ColliderType`.
  void OnHitPed(const std::string& ColliderType);

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<ObjectsMovement>& t);

 protected:
  void Place(engine::Vector3 position) override;

 private:
  engine::Routine isMoveing();
};
