#include "world/BigBonusCoinEffect.h"

#include "platform/engine/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenAnimation.h"
#include "world/CoinCredit.h"
#include "world/WorldLinks.h"

using engine::Vector3;
namespace tw = platform::tween;

void BigBonusCoinEffect::OnTriggerEnter(engine::Collider* other) {
  if (other && other->CompareTag(BONUS_CURRENCY)) StartCoinAnimation(other->transform());
}

void BigBonusCoinEffect::StartCoinAnimation(engine::Transform* TARGET) {
  if (taken_) return;
  // The collider lives on for 0.15 s, so this flag is what stops a second touch from paying again.
  taken_ = true;
  if (auto* spin = GetComponent<tw::TweenAnimation>()) engine::Object::Destroy(spin, 0.1f);
  if (auto* c = GetComponent<engine::Collider>()) engine::Object::Destroy(c, 0.15f);
  engine::Transform* tr = transform();
  // The lift comes before DOJump reads the position, so the hop starts and ends 2 units up.
  tr->SetPosition(tr->position() + Vector3(0, 2, 0));
  // The callback runs later, so it holds a Ref it can test in case the coin is gone by then.
  engine::Ref<BigBonusCoinEffect> self = this;
  engine::Ref<engine::Transform> target = TARGET;
  auto seq = tw::Sequence::Create();
  // The hop takes 0.5 s. The spin and the joined shrink then start together, so the coin reaches
  // zero scale 1 s in, during the first of the loops.
  seq->Append(tw::DOJump(tr, tr->position(), 0.5f, 1, 0.5f)->SetEase(tw::Ease::Linear))
      ->Append(tw::DOLocalRotate(tr, Vector3(0, 360, 0), 0.5f, tw::RotateMode::FastBeyond360)
                   ->SetRelative(true)
                   ->SetEase(tw::Ease::Linear)
                   ->SetLoops(1000, tw::LoopType::Incremental))
      ->Join(tw::DOScale(tr, 0.f, 0.5f)->SetEase(tw::Ease::InOutQuad))
      ->OnStart([self, target] {
        if (!self) return;
        world_links::PlaySfx(21, 0);
        CreditPickup(self->bigCoinCashAmount, CoinCause::BigCoin);
        self->PickUpVfx(target.get());
      });
  seq->SetUpdate(true)->SetTarget(tr);
}

void BigBonusCoinEffect::PickUpVfx(engine::Transform* target) {
  if (!PickUpVFX || !target) return;
  // Parented to the target, so the effect travels with it.
  engine::GameObject* fx = engine::Instantiate(PickUpVFX, target);
  if (!fx) return;
  fx->transform()->SetPosition(target->position() + Vector3(0, 0.5f, 0));
  effect = fx->transform();
}

void BigBonusCoinEffect::Reflect(engine::TypeBuilder<BigBonusCoinEffect>& t) {
  t.field<&BigBonusCoinEffect::PickUpVFX>()
      .field<&BigBonusCoinEffect::bigCoinCashAmount>()
      .op<&BigBonusCoinEffect::StartCoinAnimation>()
      .op<&BigBonusCoinEffect::PickUpVfx>();
}

TL_REGISTER_TYPE(BigBonusCoinEffect)
