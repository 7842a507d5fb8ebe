#pragma once
#include <chrono>

#include "platform/ads_sdk/FullScreenAd.h"

namespace platform::ads {

// A full-screen ad shown when the player returns to the game. It expires
// four hours after it loaded; the game is expected to load a fresh one by then.
class AppOpenAd : public FullScreenAd {
 public:
  static constexpr std::chrono::hours kLifetime{4};

  static void Load(const std::string& adUnitId, const AdRequest& request, AdLoadCallback<AppOpenAd> completion) {
    LoadFormat<AppOpenAd>(AdFormat::AppOpen, adUnitId, request, std::move(completion));
  }
  void Show() { ShowWithReward(nullptr); }

  // On the SDK's clock (HouseNetwork::Now).
  std::chrono::steady_clock::time_point GetLoadTime() const { return loadTime_; }
  bool IsExpired() const { return HouseNetwork::Now() - loadTime_ >= kLifetime; }

 protected:
  std::optional<std::string> ExpiryReason() const override;

 private:
  friend class FullScreenAd;
  AppOpenAd(AdFormat format, std::string adUnitId, HouseNetwork::Answer answer)
      : FullScreenAd(format, std::move(adUnitId), std::move(answer)), loadTime_(HouseNetwork::Now()) {}

  std::chrono::steady_clock::time_point loadTime_;
};

}  // namespace platform::ads
