#include "ads/FallbackAdsManager.h"

#include "platform/engine/Debug.h"

void FallbackAdsManager::Awake() { Instance = this; }

void FallbackAdsManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void FallbackAdsManager::ShowInterstitial(int, bool, ads::AdCallback, ads::AdCallback, ads::AdCallback,
                                          ads::AdCallback) {
  ++interstitialRequests_;
  engine::Debug::Log("Interstitial requested: none ready");
}

void FallbackAdsManager::ShowRewarded(int, bool, ads::AdCallback, ads::AdCallback, ads::AdCallback,
                                      ads::AdCallback) {
  ++rewardedRequests_;
  engine::Debug::Log("Rewarded ad requested: none ready");
}

void FallbackAdsManager::Reflect(engine::TypeBuilder<FallbackAdsManager>& t) { t.executionOrder(-900); }
