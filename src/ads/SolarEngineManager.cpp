#include "ads/SolarEngineManager.h"

#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/attribution_sdk/Attribution.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/content/Settings.h"

namespace Corvane::MMP {
using engine::Debug;
namespace attribution = platform::attribution;

void SolarEngineManager::Start() { InitSDK(); }

void SolarEngineManager::InitSDK() {
  // appKey is the fallback, used when the setting has no value.
  std::string key = engine::Settings::GetString("ads.attributionAppKey", appKey);
  Debug::Log("Initializing attribution SDK");
  // Pre-initialisation comes before InitSdk, and both must get the same key.
  attribution::Attribution::PreInitSdk(key);
  bool dev = engine::Application::isDevelopmentBuild();
  attribution::InitConfig config;
  config.debugMode = dev;
  config.logEnabled = dev;
  config.waitingIntervalSeconds = 0;
  // The callbacks arrive on the SDK's worker thread; they only write log lines.
  config.onInitCompleted = [](int code) { Debug::Log("Attribution SDK initialized with code : " + std::to_string(code)); };
  config.onAttributionResult = [](int code, const attribution::AttributionTable& table) {
    if (code != 0) {
      Debug::Log("Attribution result error code : " + std::to_string(code));
      return;
    }
    std::string text;
    // The separator depends on text being empty, so it is left out before the first pair: a=1 and
    // b=2 give "a=1, b=2".
    for (auto& [k, v] : table) text += (text.empty() ? "" : ", ") + k + "=" + v;
    Debug::Log("Attribution result : {" + text + "}");
  };
  attribution::RemoteConfigRecord remote;
  remote.enabled = true;
  attribution::Attribution::InitSdk(key, config, remote);
}

attribution::AdImpression SolarEngineManager::ImpressionOf(const platform::ads::AdValue& adValue,
                                                          const std::string& adUnitId,
                                                          const platform::ads::ResponseInfo& response) {
  attribution::AdImpression r;
  r.adNetworkPlatform = response.GetLoadedAdSourceName();
  r.mediationPlatform = "admob";
  r.adAppId = "";
  r.adId = adUnitId;
  r.adType = 0;
  // Micros are millionths of a currency unit and eCPM is the price of a thousand impressions, so
  // the factor is 1000000 / 1000. A value of 2500 micros is 0.0025 for this impression and 2.5 as
  // eCPM. The cast comes before the division so that fractions survive.
  r.ecpm = double(adValue.valueMicros) / 1000.0;
  r.currency = "USD";
  r.rendered = true;
  r.customProperties["custom_ad_impression"] = double(adValue.valueMicros) / 1000000.0;
  r.checkId = "";
  return r;
}

namespace {
// Takes the unit id and response info apart from the ad, because BannerView and FullScreenAd are
// separate types that each supply both.
void Track(const platform::ads::AdValue& v, const std::string& unit, const platform::ads::ResponseInfo& info) {
  attribution::Attribution::TrackAdImpression(SolarEngineManager::ImpressionOf(v, unit, info));
}
}  // namespace

void SolarEngineManager::trackAdmobAdRewardedImpression(const platform::ads::AdValue& v,
                                                        const platform::ads::FullScreenAd& ad) {
  Track(v, ad.adUnitId(), ad.GetResponseInfo());
}
void SolarEngineManager::trackAdmobAdInterstitialImpression(const platform::ads::AdValue& v,
                                                            const platform::ads::FullScreenAd& ad) {
  Track(v, ad.adUnitId(), ad.GetResponseInfo());
}
void SolarEngineManager::trackAdmobAdAppOpenImpression(const platform::ads::AdValue& v,
                                                       const platform::ads::FullScreenAd& ad) {
  Track(v, ad.adUnitId(), ad.GetResponseInfo());
}
void SolarEngineManager::trackAdmobAdBannerImpression(const platform::ads::AdValue& v,
                                                      const platform::ads::BannerView& view) {
  Track(v, view.adUnitId(), view.GetResponseInfo());
}
void SolarEngineManager::trackAdmobAdRewardedInterImpression(const platform::ads::AdValue& v,
                                                             const platform::ads::FullScreenAd& ad) {
  Track(v, ad.adUnitId(), ad.GetResponseInfo());
}

void SolarEngineManager::trackAdImpression(const std::string& adPlatform, double revenue) {
  attribution::AdImpression r;
  r.adNetworkPlatform = adPlatform;
  // Revenue here is in whole currency units for one impression, not micros: 0.0025 becomes an eCPM
  // of 2.5, the same scale as in ImpressionOf.
  r.ecpm = revenue * 1000.0;
  r.currency = "USD";
  r.rendered = false;
  // Holds the unscaled revenue of the single impression, under the same key ImpressionOf uses, so
  // both kinds of record can be summed together.
  r.customProperties["custom_ad_impression"] = revenue;
  attribution::Attribution::TrackAdImpression(r);
}

void SolarEngineManager::Reflect(engine::TypeBuilder<SolarEngineManager>& t) {
  t.field<&SolarEngineManager::appKey>().op<&SolarEngineManager::InitSDK>();
}


TL_REGISTER_TYPE(SolarEngineManager)

}  // namespace Corvane::MMP
