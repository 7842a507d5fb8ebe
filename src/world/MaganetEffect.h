#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"

// The coin magnet: every coin ("PickupCoin") that enters the tram's magnet
// volume flies along an arc to `target` in `Duration` real seconds, where
// the tram's coin collider takes it.
class MaganetEffect : public engine::Component {
 public:
  static constexpr const char* Pickup = "PickupCoin";

  engine::Ref<engine::Transform> target;
  float jumpFactor = 2.f;
  float Duration = 0.5f;  // real seconds
  float sinCurve = 0;
  float JumpOffset = 0;

  void OnHitTram(engine::Transform* pickup);

  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<MaganetEffect>& t);

 private:
  engine::Routine LerpPickup(engine::Ref<engine::Transform> pickup);
};
