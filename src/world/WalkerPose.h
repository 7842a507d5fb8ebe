#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/anim/Animator.h"

// Poses a low-poly person from its animation controller every frame:
// swinging legs and arms while "Iswalk", arms up and a hop on "IsDrop"
// (cheering), flat on the ground on "Hited", standing otherwise.
class WalkerPose : public engine::Component {
 public:
  engine::Ref<engine::Transform> legLeft, legRight, armLeft, armRight, body;
  float swingDegrees = 35.f;
  float stepsPerSecond = 1.8f;

  void Update() override;
  static void Reflect(engine::TypeBuilder<WalkerPose>& t);

 private:
  float phase_ = 0;
};
