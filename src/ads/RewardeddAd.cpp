/*
 * Binds the rewarded format to the shared full-screen ad code through one constant record, whose
 * last entry hands impressions to SolarEngineManager, and registers the fields and operations
 * reachable by name.
 */
#include "ads/RewardeddAd.h"

#include "ads/SolarEngineManager.h"

namespace Vantoro::AdMob {

const FullScreenFormatInfo RewardeddAd::kInfo{
    "Rewarded", TEST_AD_ID, true, false, false, false, true,
    &AdManager::RewardedAdActive, &AdManager::RewardedAdEvents, &Corvane::MMP::SolarEngineManager::trackAdmobAdRewardedImpression};

void RewardeddAd::Reflect(engine::TypeBuilder<RewardeddAd>& t) {
  t.field("_rewardedAdUnits", &RewardeddAd::_units)
      .field<&RewardeddAd::_loadTimeoutSeconds>()
      .op("LoadRewardedAdAuto", &RewardeddAd::LoadRewardedAdAuto)
      .op("LoadRewardedAdAtIndex", &RewardeddAd::LoadRewardedAdAtIndex);
}

}  // namespace Vantoro::AdMob
