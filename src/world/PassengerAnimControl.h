#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/anim/Animator.h"

// Walk, idle and cheer switches of a passenger's animation controller
// ("Iswalk", "IsDrop").
class PassengerAnimControl : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;  // the passenger's own, taken on the first frame

  void PlayWalkAnim();
  void PlayIdleAnim();
  void PlayCheerAnim();

  void Start() override;
  static void Reflect(engine::TypeBuilder<PassengerAnimControl>& t);

 private:
  engine::Animator* Controller();
};
