/*
 * Gives the shared full-screen owner the interstitial settings and format-specific names for its
 * operations. Each method passes its arguments straight to the base, with -1 as the index for an
 * automatic choice, and the base holds all the state. Where the base expects a reward callback, an
 * empty one is passed.
 */
#pragma once
#include "ads/FullScreenAdOwner.h"
#include "platform/ads_sdk/InterstitialAd.h"

namespace Vantoro::AdMob {

// The interstitial format's owner (see FullScreenAdOwner). Interstitials
// carry no reward; an explicit show with reload also retries a failed reload.
class InterstitiallAd : public FullScreenAdOwner<platform::ads::InterstitialAd> {
 public:
  using InterstitialAdUnit = FullScreenAdUnit<platform::ads::InterstitialAd>;
  static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/1033173712";
  static const FullScreenFormatInfo kInfo;

  // Only a reference to the settings is stored in the base, which is why they are a static member.
  InterstitiallAd() : FullScreenAdOwner(kInfo) {}

  void LoadInterstititalAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                  AdCallback onLoadFail = {}) {
    Load(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
  }
  // Has no parameters so that Reflect can register it as an operation; the retries of such a load
  // run with empty callbacks too.
  void LoadInterstitialAdAuto() { Load(-1, {}, {}, {}); }
  void LoadInterstitialAdAtIndex(int adIndex) { Load(adIndex, {}, {}, {}); }
  // The callbacks run only if the show is accepted; with no ready ad, or with another interstitial
  // active, the request just logs a warning.
  void ShowInterstitialAd(int adIndex, bool reload, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                  AdCallback onViewSuccess = {}, AdCallback onViewFail = {}) {
    Show(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), {});
  }
  void InstantInterstitial(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                  AdCallback onLoadFail = {}, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                  AdCallback onViewSuccess = {}, AdCallback onViewFail = {}) {
    Instant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), std::move(onAdOpen),
            std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), {});
  }
  void DestroyInterstitialAd(int adIndex, bool stopReloading) { DestroyAd(adIndex, stopReloading); }

  static void Reflect(engine::TypeBuilder<InterstitiallAd>& t);
};

}  // namespace Vantoro::AdMob
