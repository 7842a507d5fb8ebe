/*
 * Gives the shared full-screen owner the rewarded-interstitial settings and format-specific names
 * for its operations. The methods hold no state of their own: each passes its arguments to the
 * base, where an index of -1 asks for an automatic choice by rotation. Callbacks left out are
 * passed on empty.
 */
#pragma once
#include "ads/FullScreenAdOwner.h"
#include "platform/ads_sdk/RewardedInterstitialAd.h"

namespace Vantoro::AdMob {

// The rewarded-interstitial format's owner (see FullScreenAdOwner). Its
// rotation is the short form; its paid events are not sent to attribution.
class InterstitialRewardedAd : public FullScreenAdOwner<platform::ads::RewardedInterstitialAd> {
 public:
  using RewardedInterstitialAdUnit = FullScreenAdUnit<platform::ads::RewardedInterstitialAd>;
  static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/5354046379";
  static const FullScreenFormatInfo kInfo;

  // The base keeps a reference to the settings, not a copy, so they must outlive the component; a
  // static member does.
  InterstitialRewardedAd() : FullScreenAdOwner(kInfo) {}

  void LoadRewardedInterstitialAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                  AdCallback onLoadFail = {}) {
    Load(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
  }
  // Takes no arguments so that it can be registered as an operation in Reflect. An automatic load
  // that starts this way also replaces the callbacks kept for owner retries with empty ones.
  void LoadRewardedInterstitialAdAuto() { Load(-1, {}, {}, {}); }
  void LoadRewardedInterstitialAdAtIndex(int adIndex) { Load(adIndex, {}, {}, {}); }
  // The reward callback is combined with the facade's reward list when the show starts, so a later
  // show on the same unit does not change who is paid.
  void ShowRewardedInterstitialAd(int adIndex, bool reload, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                  AdCallback onViewSuccess = {}, AdCallback onViewFail = {}, AdCallback onRewardGranted = {}) {
    Show(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), onRewardGranted);
  }
  void InstantRewardedInterstitial(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                  AdCallback onLoadFail = {}, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                  AdCallback onViewSuccess = {}, AdCallback onViewFail = {}, AdCallback onRewardGranted = {}) {
    Instant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), std::move(onAdOpen),
            std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), onRewardGranted);
  }
  void DestroyRewardedInterstitialAd(int adIndex, bool stopReloading) { DestroyAd(adIndex, stopReloading); }

  static void Reflect(engine::TypeBuilder<InterstitialRewardedAd>& t);
};

}  // namespace Vantoro::AdMob
