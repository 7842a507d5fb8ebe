#include "world/CoinCredit.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "world/WorldLinks.h"

using engine::PlayerPrefs;
namespace tw = platform::tween;

int CreditPickup(int amount, CoinCause cause) {
  long long collected = std::clamp<long long>((long long)PlayerPrefs::GetInt("CoinsCollect", 0) + amount, INT_MIN, INT_MAX);
  int balance = CoinLedger::Add(amount, cause, {{"CoinsCollect", int(collected)}});
  if (auto* text = world_links::GpCoinsText()) {
    text->SetText(std::to_string(PlayerPrefs::GetInt("CoinsCollect", 0)));
    // The counter bumps with every coin it takes.
    engine::Transform* tr = text->transform();
    tw::KillTweensOf(tr);
    tr->SetLocalScale(engine::Vector3::one());
    auto bump = tw::Sequence::Create();
    bump->Append(tw::DOScale(tr, 1.35f, 0.08f)->SetEase(tw::Ease::OutQuad))
        ->Append(tw::DOScale(tr, 1.f, 0.16f)->SetEase(tw::Ease::OutBack));
    bump->SetTarget(tr);
  }
  return balance;
}
