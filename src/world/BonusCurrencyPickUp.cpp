#include "world/BonusCurrencyPickUp.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenAnimation.h"
#include "world/CoinCredit.h"
#include "world/WorldLinks.h"

using engine::Vector3;
namespace tw = platform::tween;

void BonusCurrencyPickUp::OnTriggerEnter(engine::Collider* other) {
  // A hit ignored here does not mark the cart as taken, so a later entry can still collect it.
  if (!other || world_links::SaveMeShown()) return;
  for (const char* side : {COL_LEFT, COL_FRONT, COL_RIGHT})
    if (other->CompareTag(side)) {
      StartCartAnimation(side, other->transform());
      return;
    }
}

void BonusCurrencyPickUp::StartCartAnimation(const std::string& ColliderType, engine::Transform* target) {
  if (taken_) return;
  engine::Transform* tr = transform();
  Vector3 p = tr->position();
  Vector3 to;
  tw::Ease ease = tw::Ease::OutQuad;
  // The landing point is relative to the cart. A left hit at (10, 0, 5) throws it to (15.5, 0,
  // 7.5), a right hit to (17.5, 0, 2.5).
  if (ColliderType == COL_LEFT)
    to = {p.x + 5.5f, p.y, p.z + 2.5f};
  else if (ColliderType == COL_FRONT)
    to = {p.x + 7.5f, p.y, p.z};
  else if (ColliderType == COL_RIGHT)
    to = {p.x + 7.5f, p.y, p.z - 2.5f}, ease = tw::Ease::Linear;
  else
    return;
  // Set only once the side is known, so an unknown ColliderType leaves the cart collectable. From
  // here on, further hits return early.
  taken_ = true;
  if (auto* spin = GetComponent<tw::TweenAnimation>()) engine::Object::Destroy(spin, 0.1f);
  if (auto* c = GetComponent<engine::Collider>()) engine::Object::Destroy(c, 0.15f);
  // The flip axis depends on where the cart stands. At the origin it is (0, 0, 1), a half turn
  // about z.
  Vector3 flip = engine::Quaternion::AngleAxis(180.f, Vector3(p.x, p.y, p.z + 100).normalized()).eulerAngles();
  engine::Ref<BonusCurrencyPickUp> self = this;
  engine::Ref<engine::Transform> at = target;
  auto seq = tw::Sequence::Create();
  // The jump lasts 1 s, as do the two joined half-second turns. The flip and the shrink follow at
  // 0.5 s each, 2 s in all. The flip's end angle is computed here, from the rotation before any
  // turning.
  seq->Append(tw::DOJump(tr, to, 2.f, 1, 1.f)->SetEase(ease))
      ->Join(tw::DOLocalRotate(tr, Vector3(0, 360, 0), 0.5f, tw::RotateMode::FastBeyond360)
                 ->SetRelative(true)
                 ->SetEase(tw::Ease::Linear)
                 ->SetLoops(2, tw::LoopType::Incremental))
      ->Append(tw::DORotate(tr, tr->eulerAngles() + flip, 0.5f, tw::RotateMode::Fast)->SetEase(tw::Ease::OutBack))
      ->Append(tw::DOScale(tr, 0.f, 0.5f)->SetEase(tw::Ease::OutBack))
      ->OnStart([self, at] {
        // The cart may be destroyed before the sequence starts, and then nothing is paid.
        if (!self) return;
        world_links::PlaySfx(5, 0);
        if (self->TrailVFX) engine::Object::Destroy(self->TrailVFX.get(), 0.15f);
        int balance = CreditPickup(self->goldCartCashAmount, CoinCause::GoldCart);
        engine::Debug::Log("coinsIndex on Cart Hit: " + std::to_string(balance));
        self->PickUpVfx(at.get());
        world_links::PlaySfx(21, 0);
      });
  seq->SetUpdate(true)->SetTarget(tr);
}

void BonusCurrencyPickUp::PickUpVfx(engine::Transform* target) {
  if (!PickUpVFX || !target) return;
  // The effect hangs on the target's first child if it has one, otherwise on the target itself.
  engine::Transform* anchor = target->childCount() > 0 ? target->GetChild(0) : target;
  engine::GameObject* fx = engine::Instantiate(PickUpVFX, anchor);
  if (!fx) return;
  fx->transform()->SetPosition(anchor->position() + Vector3(0, 0.5f, 0));
  effect = fx->transform();
}

void BonusCurrencyPickUp::Reflect(engine::TypeBuilder<BonusCurrencyPickUp>& t) {
  t.field<&BonusCurrencyPickUp::TrailVFX>()
      .field<&BonusCurrencyPickUp::PickUpVFX>()
      .field<&BonusCurrencyPickUp::goldCartCashAmount>()
      .op<&BonusCurrencyPickUp::PickUpVfx>();
}

TL_REGISTER_TYPE(BonusCurrencyPickUp)
