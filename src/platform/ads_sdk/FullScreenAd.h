#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ads_sdk/AdError.h"
#include "platform/ads_sdk/AdFormat.h"
#include "platform/ads_sdk/AdRequest.h"
#include "platform/ads_sdk/AdValues.h"
#include "platform/ads_sdk/Event.h"
#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/HouseNetwork.h"

namespace platform::ads {

class AdOverlay;

template <class T>
using AdLoadCallback = std::function<void(std::shared_ptr<T> ad, std::optional<LoadAdError> error)>;

// What the interstitial, rewarded, rewarded-interstitial and app-open ads
// share: a loaded ad that can be shown once, as a full-screen overlay, and
// the events of its show. Events arrive on the SDK's thread, or on the main
// thread when MobileAds::SetRaiseAdEventsOnMainThread is on.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  // Loaded, not yet shown, not destroyed and not expired.
  bool CanShowAd() const;
  // Drops the ad and its handlers; an ad on screen goes away without reward.
  void Destroy();
  ResponseInfo GetResponseInfo() const;
  const std::string& adUnitId() const { return adUnitId_; }
  AdFormat format() const { return format_; }

  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<AdError> OnAdFullScreenContentFailed;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<AdValue> OnAdPaid;

 protected:
  FullScreenAd(AdFormat format, std::string adUnitId, HouseNetwork::Answer answer);
  // Call on the main thread.
  void ShowWithReward(std::function<void(Reward)> onReward);
  virtual std::optional<std::string> ExpiryReason() const { return std::nullopt; }

  // Asks the house network for an ad; `make` builds the ad of the format
  // from a filled answer.
  template <class T>
  static void LoadFormat(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                         AdLoadCallback<T> completion) {
    StartLoad(format, adUnitId, request,
              [completion = std::move(completion), format, adUnitId](HouseNetwork::Answer a) {
                if (!completion) return;
                if (a.error) return completion(nullptr, a.error);
                completion(std::shared_ptr<T>(new T(format, adUnitId, std::move(a))), std::nullopt);
              });
  }

 private:
  static void StartLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                        std::function<void(HouseNetwork::Answer)> answer);
  void RaiseFailure(AdError error);

  AdFormat format_;
  std::string adUnitId_;
  HouseNetwork::Answer answer_;
  mutable std::mutex mutex_;
  bool shown_ = false;
  bool destroyed_ = false;
  std::weak_ptr<AdOverlay> overlay_;
};

}  // namespace platform::ads
