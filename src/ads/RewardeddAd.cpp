#include "ads/RewardeddAd.h"

#include "ads/SolarEngineManager.h"

namespace Vantoro::AdMob {

const FullScreenFormatInfo RewardeddAd::kInfo{
    .name = "Rewarded",
    .testAdId = TEST_AD_ID,
    .rewarded = true,
    .shortRotation = false,
    .lastIndexFollowsExcluded = false,
    .successKeepsRetry = false,
    .loadedLogHasResponse = true,
    .activeFlag = &AdManager::RewardedAdActive,
    .events = &AdManager::RewardedAdEvents,
    .trackPaid = &Corvane::MMP::SolarEngineManager::trackAdmobAdRewardedImpression,
};

void RewardeddAd::Reflect(engine::TypeBuilder<RewardeddAd>& t) {
  t.field("_rewardedAdUnits", &RewardeddAd::_units)
      .field<&RewardeddAd::_loadTimeoutSeconds>()
      .op<&RewardeddAd::LoadRewardedAdAuto>()
      .op<&RewardeddAd::LoadRewardedAdAtIndex>();
}


TL_REGISTER_TYPE(RewardeddAd)

}  // namespace Vantoro::AdMob
