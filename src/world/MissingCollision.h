#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// The near-miss warning: a sound when the object passes through a zone
// tagged "MissCol".
class MissingCollision : public engine::Component {
 public:
  static constexpr const char* MissInCol = "MissCol";

  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<MissingCollision>& t);
};
