#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"

// A small coin by the track, taken by the tram's "Coins" collider: it hops,
// shrinks and pays `coinsCollectAmount` once its 0.3 s animation is over.
// The first contact takes it; later ones (the magnet still pulling it
// through the collider) change nothing.
class CoinCollision : public engine::Component {
 public:
  static constexpr const char* COIN = "Coins";

  int coinsCollectAmount = 1;
  std::shared_ptr<engine::Prefab> PickUpVFX;
  engine::Ref<engine::Transform> effect;

  void StartDropAnimation();
  void PickUpVfx();
  bool taken() const { return taken_; }

  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<CoinCollision>& t);

 private:
  bool taken_ = false;
};
