#pragma once
#include "ads/AdButton.h"

namespace Vantoro::AdMob {

// A rewarded-interstitial ad button (see AdButton).
class RewardedInterstitialAdButton : public AdButton<RewardedInterstitialAdButton> {
 public:
  void Load(AdManager& ads);
  void Display(AdManager& ads);
  void Instant(AdManager& ads);
  static void Reflect(engine::TypeBuilder<RewardedInterstitialAdButton>& t);
};

}  // namespace Vantoro::AdMob
