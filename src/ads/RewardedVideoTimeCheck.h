#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// Pauses the game while its object is enabled.
class RewardedVideoTimeCheck : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(engine::TypeBuilder<RewardedVideoTimeCheck>&) {}
};
