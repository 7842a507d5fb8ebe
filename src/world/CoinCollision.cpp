#include "world/CoinCollision.h"

#include "platform/engine/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "world/CoinCredit.h"
#include "world/WorldLinks.h"

using engine::Vector3;
namespace tw = platform::tween;

namespace {
// Metres a taken coin rises: above the roof of a tram seen from behind.
constexpr float kPopHeight = 3.6f;
}  // namespace

void CoinCollision::OnTriggerEnter(engine::Collider* other) {
  if (other && other->CompareTag(COIN)) StartDropAnimation();
}

void CoinCollision::StartDropAnimation() {
  if (taken_) return;
  taken_ = true;
  engine::Transform* tr = transform();
  // The row's bobbing would fight the hop.
  tw::KillTweensOf(tr);
  // The coin pops up over the tram's roof, swells and vanishes there, in
  // sight of the chase camera.
  const Vector3 size = tr->localScale();
  engine::Ref<CoinCollision> self = this;
  auto seq = tw::Sequence::Create();
  seq->Append(tw::DOMove(tr, tr->position() + Vector3(0, kPopHeight, 0), 0.3f)->SetEase(tw::Ease::OutQuad))
      ->Join(tw::DOScale(tr, size * 1.8f, 0.15f)->SetEase(tw::Ease::OutBack))
      ->Insert(0.15f, tw::DOScale(tr, Vector3(0, 0, 0), 0.15f)->SetEase(tw::Ease::InQuad))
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
  const Vector3 at = transform()->position() + Vector3(0, kPopHeight, 0);
  if (auto* fx = engine::Instantiate(PickUpVFX, at, engine::Quaternion{})) effect = fx->transform();
}

void CoinCollision::Reflect(engine::TypeBuilder<CoinCollision>& t) {
  t.field<&CoinCollision::coinsCollectAmount>()
      .field<&CoinCollision::PickUpVFX>()
      .op<&CoinCollision::StartDropAnimation>()
      .op<&CoinCollision::PickUpVfx>();
}

TL_REGISTER_TYPE(CoinCollision)
