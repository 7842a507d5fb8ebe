#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"

// A big bonus coin over the track, taken by the tram's "BonusCurrency"
// collider: pays `bigCoinCashAmount` as it starts to spin away, once.
class BigBonusCoinEffect : public engine::Component {
 public:
  static constexpr const char* BONUS_CURRENCY = "BonusCurrency";

  std::shared_ptr<engine::Prefab> PickUpVFX;
  int bigCoinCashAmount = 25;
  engine::Ref<engine::Transform> effect;

  void StartCoinAnimation(engine::Transform* TARGET);
  void PickUpVfx(engine::Transform* target);
  bool taken() const { return taken_; }

  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<BigBonusCoinEffect>& t);

 private:
  bool taken_ = false;
};
