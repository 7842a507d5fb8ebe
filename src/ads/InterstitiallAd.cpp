#include "ads/InterstitiallAd.h"

#include "ads/SolarEngineManager.h"

namespace Vantoro::AdMob {

const FullScreenFormatInfo InterstitiallAd::kInfo{
    .name = "Interstitial",
    .testAdId = TEST_AD_ID,
    .rewarded = false,
    .shortRotation = false,
    .lastIndexFollowsExcluded = false,
    .successKeepsRetry = false,
    .loadedLogHasResponse = false,
    .activeFlag = &AdManager::InterstitialAdActive,
    .events = &AdManager::InterstitialAdEvents,
    .trackPaid = &Corvane::MMP::SolarEngineManager::trackAdmobAdInterstitialImpression,
};

void InterstitiallAd::Reflect(engine::TypeBuilder<InterstitiallAd>& t) {
  t.field("_interstitialAdUnits", &InterstitiallAd::_units)
      .field<&InterstitiallAd::_loadTimeoutSeconds>()
      .op<&InterstitiallAd::LoadInterstitialAdAuto>()
      .op<&InterstitiallAd::LoadInterstitialAdAtIndex>();
}


TL_REGISTER_TYPE(InterstitiallAd)

}  // namespace Vantoro::AdMob
