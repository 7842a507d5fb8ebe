/*
 * Defines the settings that steer the shared owner code for rewarded interstitials and registers
 * the component's fields and operations.
 */
#include "ads/InterstitialRewardedAd.h"

#include "ads/SolarEngineManager.h"

namespace Vantoro::AdMob {

// The values are positional and must follow the member order of FullScreenFormatInfo; the final
// null leaves paid events unsubscribed.
const FullScreenFormatInfo InterstitialRewardedAd::kInfo{
    "Rewarded Interstitial", TEST_AD_ID, true, true, true, true, true,
    &AdManager::RewardedInterstitialAdActive, &AdManager::RewardedInterstitialAdEvents, nullptr};

void InterstitialRewardedAd::Reflect(engine::TypeBuilder<InterstitialRewardedAd>& t) {
  t.field("_rewardedInterstitialAdUnits", &InterstitialRewardedAd::_units)
      .field<&InterstitialRewardedAd::_loadTimeoutSeconds>()
      .op("LoadRewardedInterstitialAdAuto", &InterstitialRewardedAd::LoadRewardedInterstitialAdAuto)
      .op("LoadRewardedInterstitialAdAtIndex", &InterstitialRewardedAd::LoadRewardedInterstitialAdAtIndex);
}

}  // namespace Vantoro::AdMob
