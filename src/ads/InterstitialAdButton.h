#pragma once
#include "ads/AdButton.h"

namespace Vantoro::AdMob {

// An interstitial ad button (see AdButton).
class InterstitialAdButton : public AdButton<InterstitialAdButton> {
 public:
  void Load(AdManager& ads);
  void Display(AdManager& ads);
  void Instant(AdManager& ads);
  static void Reflect(engine::TypeBuilder<InterstitialAdButton>& t);
};

}  // namespace Vantoro::AdMob
