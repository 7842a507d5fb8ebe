#include "flow/PowerUpRing.h"

#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "tram/TramColliderRef.h"
#include "tram/TramPlayerManager.h"
#include "world/VfxManager.h"

float PowerUpRing::Fill() const {
  if (magnet) {
    auto* m = TramPlayerManager::Instance.get();
    engine::GameObject* tram = m ? m->MainTramPlayer.get() : nullptr;
    auto* refs = tram ? tram->GetComponentInChildren<TramColliderRef>(true) : nullptr;
    return refs && refs->magneticCollider && refs->magneticCollider->enabled() ? 1.f : 0.f;
  }
  const VfxManager* vfx = VfxManager::instance.get();
  if (!vfx || vfx->shieldSeconds <= 0.f) return 0.f;
  return std::clamp(vfx->ShieldRemaining() / vfx->shieldSeconds, 0.f, 1.f);
}

void PowerUpRing::Update() {
  engine::Image* r = ring.get();
  if (!r) return;
  const float fill = Fill();
  r->SetEnabled(fill > 0.f);
  r->SetFillAmount(fill);
}

void PowerUpRing::Reflect(engine::TypeBuilder<PowerUpRing>& t) {
  t.field<&PowerUpRing::ring>().field<&PowerUpRing::magnet>();
}

TL_REGISTER_TYPE(PowerUpRing)
