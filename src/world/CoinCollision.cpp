/*
 * Turns the first touch of a "Coins" collider into a hop, a payment and the coin's removal.
 * StartDropAnimation sets taken_ before it acts, then one sequence drives the rest: the sound and
 * PickUpVfx as it starts, CreditPickup and Destroy as it completes. A coin destroyed before
 * completion therefore pays nothing.
 */
#include "world/CoinCollision.h"

#include "platform/engine/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "world/CoinCredit.h"
#include "world/WorldLinks.h"

using engine::Vector3;
namespace tw = platform::tween;

void CoinCollision::OnTriggerEnter(engine::Collider* other) {
  if (other && other->CompareTag(COIN)) StartDropAnimation();
}

void CoinCollision::StartDropAnimation() {
  if (taken_) return;
  taken_ = true;
  engine::Transform* tr = transform();
  // The row's bobbing would fight the hop.
  tw::KillTweensOf(tr);
  // Lifted before DOJump reads the position, so the hop starts and ends at the raised spot: a coin
  // at y 1 goes to 3 and lands at 3.
  tr->SetPosition(tr->position() + Vector3(0, 2, 0));
  // The callbacks run later, when the coin may be gone, so they hold a Ref and test it.
  engine::Ref<CoinCollision> self = this;
  auto seq = tw::Sequence::Create();
  seq->Append(tw::DOJump(tr, tr->position(), 0.5f, 1, 0.25f)->SetEase(tw::Ease::InOutQuad))
      ->Join(tw::DOScale(tr, 0.f, 0.3f)->SetEase(tw::Ease::InOutQuad))
      ->OnStart([self] {
        if (!self) return;
        world_links::PlaySfx(10, 0);
        self->PickUpVfx();
      })
      ->OnComplete([self] {
        if (!self) return;
        CreditPickup(self->coinsCollectAmount, CoinCause::Coin);
        engine::Object::Destroy(self->gameObject(), 0.25f);
      });
  seq->SetTarget(tr);
}

void CoinCollision::PickUpVfx() {
  if (!PickUpVFX) return;
  if (auto* fx = engine::Instantiate(PickUpVFX, transform()->position(), engine::Quaternion{})) effect = fx->transform();
}

void CoinCollision::Reflect(engine::TypeBuilder<CoinCollision>& t) {
  t.field<&CoinCollision::coinsCollectAmount>()
      .field<&CoinCollision::PickUpVFX>()
      .op("StartDropAnimation", &CoinCollision::StartDropAnimation)
      .op("PickUpVfx", &CoinCollision::PickUpVfx);
}
