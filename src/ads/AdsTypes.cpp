/*
 * Makes the ad layer's component classes known to the engine under string names. One function does
 * it in a flat run of RegisterType calls, keeping no state and returning nothing, so it has to run
 * before anything looks up one of these types by name.
 */
#include "ads/AdsTypes.h"

#include "ads/AdManager.h"
#include "ads/AdMobInitialization.h"
#include "ads/AdsLoading.h"
#include "ads/AppOpenAdOnLoading.h"
#include "ads/AppOpenedAd.h"
#include "ads/BannerAd.h"
#include "ads/FallbackAdsManager.h"
#include "ads/FullScreenAdPause.h"
#include "ads/InterstitialAdButton.h"
#include "ads/InterstitialRewardedAd.h"
#include "ads/InterstitiallAd.h"
#include "ads/RewardedAdButton.h"
#include "ads/RewardedInterstitialAdButton.h"
#include "ads/RewardedVideoTimeCheck.h"
#include "ads/RewardeddAd.h"
#include "ads/SolarEngineManager.h"
#include "ads/intersetialAdOnLoading.h"

void RegisterAdsTypes() {
  using namespace Vantoro::AdMob;
  // Each string repeats its class name letter for letter, odd spellings such as RewardeddAd
  // included, so a renamed class keeps its old registered name until the string changes too.
  engine::RegisterType<AdManager>("AdManager");
  engine::RegisterType<AdMobInitialization>("AdMobInitialization");
  engine::RegisterType<RewardeddAd>("RewardeddAd");
  engine::RegisterType<InterstitiallAd>("InterstitiallAd");
  engine::RegisterType<InterstitialRewardedAd>("InterstitialRewardedAd");
  engine::RegisterType<AppOpenedAd>("AppOpenedAd");
  engine::RegisterType<BannerAd>("BannerAd");
  engine::RegisterType<FullScreenAdPause>("FullScreenAdPause");
  // This class sits outside the namespace opened above, so it is written with its full path.
  engine::RegisterType<Corvane::MMP::SolarEngineManager>("SolarEngineManager");
  engine::RegisterType<FallbackAdsManager>("FallbackAdsManager");
  engine::RegisterType<intersetialAdOnLoading>("intersetialAdOnLoading");
  engine::RegisterType<AppOpenAdOnLoading>("AppOpenAdOnLoading");
  engine::RegisterType<RewardedVideoTimeCheck>("RewardedVideoTimeCheck");
  engine::RegisterType<AdsLoading>("AdsLoading");
  engine::RegisterType<InterstitialAdButton>("InterstitialAdButton");
  engine::RegisterType<RewardedAdButton>("RewardedAdButton");
  engine::RegisterType<RewardedInterstitialAdButton>("RewardedInterstitialAdButton");
}
