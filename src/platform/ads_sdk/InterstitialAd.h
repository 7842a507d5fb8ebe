#pragma once
#include "platform/ads_sdk/FullScreenAd.h"

namespace platform::ads {

// A full-screen ad the player may close after a short delay.
class InterstitialAd : public FullScreenAd {
 public:
  // The completion gets the ad, or null and the error.
  static void Load(const std::string& adUnitId, const AdRequest& request, AdLoadCallback<InterstitialAd> completion) {
    LoadFormat<InterstitialAd>(AdFormat::Interstitial, adUnitId, request, std::move(completion));
  }
  void Show() { ShowWithReward(nullptr); }

 private:
  friend class FullScreenAd;
  InterstitialAd(AdFormat format, std::string adUnitId, HouseNetwork::Answer answer)
      : FullScreenAd(format, std::move(adUnitId), std::move(answer)) {}
};

}  // namespace platform::ads
