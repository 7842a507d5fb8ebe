#pragma once
#include "ads/AdRequestContract.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

// The one place gameplay and menus ask for advertisements (see
// AdRequestContract.h). Until ad units are loaded, nothing is ever ready:
// requests are logged and no callback runs, so every caller's controls must
// work without one.
class FallbackAdsManager : public engine::Component, public ads::AdRequests {
 public:
  static inline engine::Ref<FallbackAdsManager> Instance;

  void Awake() override;
  void OnDestroy() override;

  void ShowInterstitial(int adIndex, bool reload, ads::AdCallback onAdOpen, ads::AdCallback onAdOpenonAdOpen,
                        ads::AdCallback onAdClose, ads::AdCallback onViewFail) override;
  void ShowRewarded(int adIndex, bool reload, ads::AdCallback onViewSuccess, ads::AdCallback onAdClose,
                    ads::AdCallback onViewFail, ads::AdCallback onRewardGranted) override;

  int interstitialRequests() const { return interstitialRequests_; }
  int rewardedRequests() const { return rewardedRequests_; }

  static void Reflect(engine::TypeBuilder<FallbackAdsManager>& t);

 private:
  int interstitialRequests_ = 0;
  int rewardedRequests_ = 0;
};
