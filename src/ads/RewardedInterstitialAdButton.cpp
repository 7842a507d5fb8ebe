#include "ads/RewardedInterstitialAdButton.h"

namespace Vantoro::AdMob {

void RewardedInterstitialAdButton::Load(AdManager& ads) {
  ads.LoadRewardedInterstitialAd(_adIndex, Raise(&AdButton::_onAdRequested), Raise(&AdButton::_onLoadSuccess), Raise(&AdButton::_onLoadFail));
}

// Only this call passes the button's reload choice; Instant takes none.
void RewardedInterstitialAdButton::Display(AdManager& ads) {
  ads.DisplayRewardedInterstitialAd(_adIndex, _reload, Raise(&AdButton::_onAdOpen), Raise(&AdButton::_onAdClose),
         Raise(&AdButton::_onViewSuccess), Raise(&AdButton::_onViewFail), Raise(&AdButton::_onRewardGranted));
}

void RewardedInterstitialAdButton::Instant(AdManager& ads) {
  ads.InstantRewardedInterstitialAd(_adIndex, Raise(&AdButton::_onAdRequested), Raise(&AdButton::_onLoadSuccess), Raise(&AdButton::_onLoadFail),
         Raise(&AdButton::_onAdOpen), Raise(&AdButton::_onAdClose), Raise(&AdButton::_onViewSuccess),
         Raise(&AdButton::_onViewFail), Raise(&AdButton::_onRewardGranted));
}

void RewardedInterstitialAdButton::Reflect(engine::TypeBuilder<RewardedInterstitialAdButton>& t) {
  ReflectCommon(t);
  // Adds the reward event to the common fields so that it can be set up on the button.
  t.field<&RewardedInterstitialAdButton::_onRewardGranted>();
}


TL_REGISTER_TYPE(RewardedInterstitialAdButton)

}  // namespace Vantoro::AdMob
