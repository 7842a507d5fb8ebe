#pragma once
#include "platform/ads_sdk/FullScreenAd.h"

namespace platform::ads {

// A rewarded ad shown at a natural break, without the player asking for it.
class RewardedInterstitialAd : public FullScreenAd {
 public:
  // The completion gets the ad, or null and the error.
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   AdLoadCallback<RewardedInterstitialAd> completion) {
    LoadFormat<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, request, std::move(completion));
  }
  // `onReward` is called once the player has watched long enough.
  void Show(std::function<void(Reward)> onReward) { ShowWithReward(std::move(onReward)); }

 private:
  friend class FullScreenAd;
  RewardedInterstitialAd(AdFormat format, std::string adUnitId, HouseNetwork::Answer answer)
      : FullScreenAd(format, std::move(adUnitId), std::move(answer)) {}
};

}  // namespace platform::ads
