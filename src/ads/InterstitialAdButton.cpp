#include "ads/InterstitialAdButton.h"

namespace Vantoro::AdMob {

void InterstitialAdButton::Load(AdManager& ads) {
  ads.LoadInterstitialAd(_adIndex, Raise(&AdButton::_onAdRequested), Raise(&AdButton::_onLoadSuccess), Raise(&AdButton::_onLoadFail));
}

void InterstitialAdButton::Display(AdManager& ads) {
  ads.DisplayInterstitialAd(_adIndex, _reload, Raise(&AdButton::_onAdOpen), Raise(&AdButton::_onAdClose),
         Raise(&AdButton::_onViewSuccess), Raise(&AdButton::_onViewFail));
}

void InterstitialAdButton::Instant(AdManager& ads) {
  ads.InstantInterstitialAd(_adIndex, Raise(&AdButton::_onAdRequested), Raise(&AdButton::_onLoadSuccess), Raise(&AdButton::_onLoadFail),
         Raise(&AdButton::_onAdOpen), Raise(&AdButton::_onAdClose), Raise(&AdButton::_onViewSuccess),
         Raise(&AdButton::_onViewFail));
}

// The common fields are enough here, as there is no reward event to expose.
void InterstitialAdButton::Reflect(engine::TypeBuilder<InterstitialAdButton>& t) {
  ReflectCommon(t);

}


TL_REGISTER_TYPE(InterstitialAdButton)

}  // namespace Vantoro::AdMob
