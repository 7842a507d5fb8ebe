#include "ads/InterstitialRewardedAd.h"

#include "ads/SolarEngineManager.h"

namespace Vantoro::AdMob {

const FullScreenFormatInfo InterstitialRewardedAd::kInfo{
    .name = "Rewarded Interstitial",
    .testAdId = TEST_AD_ID,
    .rewarded = true,
    .shortRotation = true,
    .lastIndexFollowsExcluded = true,
    .successKeepsRetry = true,
    .loadedLogHasResponse = true,
    .activeFlag = &AdManager::RewardedInterstitialAdActive,
    .events = &AdManager::RewardedInterstitialAdEvents,
    .trackPaid = nullptr,
};

void InterstitialRewardedAd::Reflect(engine::TypeBuilder<InterstitialRewardedAd>& t) {
  t.field("_rewardedInterstitialAdUnits", &InterstitialRewardedAd::_units)
      .field<&InterstitialRewardedAd::_loadTimeoutSeconds>()
      .op<&InterstitialRewardedAd::LoadRewardedInterstitialAdAuto>()
      .op<&InterstitialRewardedAd::LoadRewardedInterstitialAdAtIndex>();
}


TL_REGISTER_TYPE(InterstitialRewardedAd)

}  // namespace Vantoro::AdMob
