#include "world/PassengerAnimControl.h"

void PassengerAnimControl::Start() { animator = GetComponent<engine::Animator>(); }

// A passenger told to walk in the frame it was spawned has not run Start yet.
engine::Animator* PassengerAnimControl::Controller() {
  if (!animator) animator = GetComponent<engine::Animator>();
  return animator.get();
}

void PassengerAnimControl::PlayWalkAnim() {
  if (auto* a = Controller()) a->SetBool("Iswalk", true);
}
void PassengerAnimControl::PlayIdleAnim() {
  // Idle is just the walk flag off; IsDrop is left as it is.
  if (auto* a = Controller()) a->SetBool("Iswalk", false);
}
void PassengerAnimControl::PlayCheerAnim() {
  if (auto* a = Controller()) a->SetBool("IsDrop", true);
}

void PassengerAnimControl::Reflect(engine::TypeBuilder<PassengerAnimControl>& t) {
  t.field<&PassengerAnimControl::animator>()
      .op<&PassengerAnimControl::PlayWalkAnim>()
      .op<&PassengerAnimControl::PlayIdleAnim>()
      .op<&PassengerAnimControl::PlayCheerAnim>();
}

TL_REGISTER_TYPE(PassengerAnimControl)
