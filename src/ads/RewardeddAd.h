/*
 * Puts rewarded-ad names on the operations of FullScreenAdOwner and keeps no state of its own.
 * Each call forwards its index and callbacks to Load, Show, Instant or DestroyAd of the base,
 * which tells this format from others by the kInfo record handed over in the constructor.
 */
#pragma once
#include "ads/FullScreenAdOwner.h"
#include "platform/ads_sdk/RewardedAd.h"

namespace Vantoro::AdMob {

// The rewarded format's owner: rewarded ads by unit, with rotation, retries
// and reload after show (see FullScreenAdOwner).
class RewardeddAd : public FullScreenAdOwner<platform::ads::RewardedAd> {
 public:
  using RewardedAdUnit = FullScreenAdUnit<platform::ads::RewardedAd>;
  static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/5224354917";
  static const FullScreenFormatInfo kInfo;

  RewardeddAd() : FullScreenAdOwner(kInfo) {}

  void LoadRewardedAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                  AdCallback onLoadFail = {}) {
    Load(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
  }
  // Passes -1 where the other loaders pass a unit's index, so -1 must stay distinct from real
  // indices. This and the next method exist beside LoadRewardedAd because Reflect registers member
  // pointers, and a pointer to LoadRewardedAd would lose its default arguments and demand all
  // four.
  void LoadRewardedAdAuto() { Load(-1, {}, {}, {}); }
  void LoadRewardedAdAtIndex(int adIndex) { Load(adIndex, {}, {}, {}); }
  void ShowRewardedAd(int adIndex, bool reload, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                  AdCallback onViewSuccess = {}, AdCallback onViewFail = {}, AdCallback onRewardGranted = {}) {
    // The first four callbacks are moved from and must not be used here after the call;
    // onRewardGranted is passed without a move.
    Show(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), onRewardGranted);
  }
  void InstantRewarded(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                  AdCallback onLoadFail = {}, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                  AdCallback onViewSuccess = {}, AdCallback onViewFail = {}, AdCallback onRewardGranted = {}) {
    Instant(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), std::move(onAdOpen),
            std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), onRewardGranted);
  }
  void DestroyRewardedAd(int adIndex, bool stopReloading) { DestroyAd(adIndex, stopReloading); }

  static void Reflect(engine::TypeBuilder<RewardeddAd>& t);
};

}  // namespace Vantoro::AdMob
