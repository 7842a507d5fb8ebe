#pragma once
#include <string>

#include "platform/ads_sdk/AdValues.h"
#include "platform/attribution_sdk/AdImpression.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

namespace platform::ads {
class FullScreenAd;
class BannerView;
}  // namespace platform::ads

namespace Corvane::MMP {

// Connects the game to attribution analytics: initialises the SDK on the
// first frame and reports the revenue of every paid ad impression.
class SolarEngineManager : public engine::Component {
 public:
  std::string appKey;  // scene data; a setting overrides it

  void Start() override;
  void InitSDK();

  static void trackAdmobAdRewardedImpression(const platform::ads::AdValue& adValue,
                                             const platform::ads::FullScreenAd& rewardedAd);
  static void trackAdmobAdInterstitialImpression(const platform::ads::AdValue& adValue,
                                                 const platform::ads::FullScreenAd& interstitialAd);
  static void trackAdmobAdAppOpenImpression(const platform::ads::AdValue& adValue,
                                            const platform::ads::FullScreenAd& appOpenAd);
  static void trackAdmobAdBannerImpression(const platform::ads::AdValue& adValue,
                                           const platform::ads::BannerView& bannerView);
  static void trackAdmobAdRewardedInterImpression(const platform::ads::AdValue& adValue,
                                                  const platform::ads::FullScreenAd& rewardedAdInter);
  static void trackAdImpression(const std::string& adPlatform, double revenue);

  // The record for one paid impression of an ad of the mobile ads SDK.
  static platform::attribution::AdImpression ImpressionOf(const platform::ads::AdValue& adValue,
                                                          const std::string& adUnitId,
                                                          const platform::ads::ResponseInfo& response);

  static void Reflect(engine::TypeBuilder<SolarEngineManager>& t);
};

}  // namespace Corvane::MMP
