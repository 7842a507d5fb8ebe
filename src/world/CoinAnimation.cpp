#include "world/CoinAnimation.h"

#include <climits>
#include <functional>

#include "platform/engine/core/Debug.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "world/CoinCollision.h"

namespace tw = platform::tween;

void CoinAnimation::Start() {
  Coins.clear();
  std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
    for (engine::Transform* c : t->children()) {
      // An inactive child is skipped with everything below it.
      if (!c->gameObject()->activeSelf()) continue;
      Coins.emplace_back(c);
      walk(c);
    }
  };
  walk(transform());
  AnimateCoins();
}

void CoinAnimation::AnimateCoins() {
  auto seq = tw::Sequence::Create();
  for (size_t k = 0; k < Coins.size(); ++k) {
    engine::Transform* coin = Coins[k].get();
    if (!coin) continue;
    auto* cc = coin->gameObject()->GetComponent<CoinCollision>();
    if (!cc) {
      engine::Debug::LogWarning("CoinAnimation: \"" + coin->gameObject()->name + "\" is not a coin");
      continue;
    }
    cc->PickUpVFX = ColVfx;
    // Index 3 starts at 0.6 s; skipped entries still use up their slot. The coin is the target so
    // that CoinCollision can end its bob through KillTweensOf.
    seq->Insert(0.2f * float(k), tw::DOLocalMoveZ(coin, _zValue, 0.75f)
                                     ->SetEase(tw::Ease::InOutQuad)
                                     ->SetLoops(INT_MAX, tw::LoopType::Yoyo)
                                     ->SetTarget(coin));
  }
  seq->SetTarget(transform());
}

void CoinAnimation::Reflect(engine::TypeBuilder<CoinAnimation>& t) {
  t.field<&CoinAnimation::Coins>()
      .field<&CoinAnimation::ColVfx>()
      .field<&CoinAnimation::_zValue>()
      .op<&CoinAnimation::AnimateCoins>();
}

TL_REGISTER_TYPE(CoinAnimation)
