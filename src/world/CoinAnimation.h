#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"

// A row of small coins that bob in a ripple, each 0.2 s after the one before.
class CoinAnimation : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> Coins;
  std::shared_ptr<engine::Prefab> ColVfx;
  float _zValue = 1.25f;  // local z the coins bob to

  void AnimateCoins();

  void Start() override;
  static void Reflect(engine::TypeBuilder<CoinAnimation>& t);
};
