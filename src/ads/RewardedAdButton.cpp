#include "ads/RewardedAdButton.h"

namespace Vantoro::AdMob {

void RewardedAdButton::Load(AdManager& ads) {
  ads.LoadRewardedAd(_adIndex, Raise(&AdButton::_onAdRequested), Raise(&AdButton::_onLoadSuccess), Raise(&AdButton::_onLoadFail));
}

void RewardedAdButton::Display(AdManager& ads) {
  ads.DisplayRewardedAd(_adIndex, _reload, Raise(&AdButton::_onAdOpen), Raise(&AdButton::_onAdClose),
         Raise(&AdButton::_onViewSuccess), Raise(&AdButton::_onViewFail), Raise(&AdButton::_onRewardGranted));
}

void RewardedAdButton::Instant(AdManager& ads) {
  ads.InstantRewardedAd(_adIndex, Raise(&AdButton::_onAdRequested), Raise(&AdButton::_onLoadSuccess), Raise(&AdButton::_onLoadFail),
         Raise(&AdButton::_onAdOpen), Raise(&AdButton::_onAdClose), Raise(&AdButton::_onViewSuccess),
         Raise(&AdButton::_onViewFail), Raise(&AdButton::_onRewardGranted));
}

void RewardedAdButton::Reflect(engine::TypeBuilder<RewardedAdButton>& t) {
  ReflectCommon(t);
  // Registered here rather than with the common fields, because the plain interstitial button does
  // not expose a reward event.
  t.field<&RewardedAdButton::_onRewardGranted>();
}


TL_REGISTER_TYPE(RewardedAdButton)

}  // namespace Vantoro::AdMob
