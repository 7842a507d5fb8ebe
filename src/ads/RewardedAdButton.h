#pragma once
#include "ads/AdButton.h"

namespace Vantoro::AdMob {

// A rewarded ad button (see AdButton).
class RewardedAdButton : public AdButton<RewardedAdButton> {
 public:
  void Load(AdManager& ads);
  void Display(AdManager& ads);
  void Instant(AdManager& ads);
  static void Reflect(engine::TypeBuilder<RewardedAdButton>& t);
};

}  // namespace Vantoro::AdMob
