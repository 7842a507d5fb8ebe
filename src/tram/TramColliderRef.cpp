#include "tram/TramColliderRef.h"

void TramColliderRef::CollisionOff() {
  // Empty entries are skipped, so a partly filled list still works.
  for (auto& c : colliders)
    if (c) c->SetEnabled(false);
}

void TramColliderRef::CollisionON() {
  for (auto& c : colliders)
    if (c) c->SetEnabled(true);
}

void TramColliderRef::MagneticFeildOn() {
  // Volume and effect are checked separately, so either may be unset.
  if (magneticCollider) magneticCollider->SetEnabled(true);
  if (magnetVfx) magnetVfx->SetActive(true);
}

void TramColliderRef::MagneticFeildOFF() {
  if (magneticCollider) magneticCollider->SetEnabled(false);
  if (magnetVfx) magnetVfx->SetActive(false);
}

void TramColliderRef::Reflect(engine::TypeBuilder<TramColliderRef>& t) {
  t.field<&TramColliderRef::colliders>()
      .field<&TramColliderRef::magneticCollider>()
      .field<&TramColliderRef::magnetVfx>()
      .op<&TramColliderRef::CollisionOff>()
      .op<&TramColliderRef::CollisionON>()
      .op<&TramColliderRef::MagneticFeildOn>()
      .op<&TramColliderRef::MagneticFeildOFF>();
}

TL_REGISTER_TYPE(TramColliderRef)
