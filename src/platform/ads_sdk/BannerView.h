#pragma once
#include <memory>
#include <string>

#include "platform/ads_sdk/AdError.h"
#include "platform/ads_sdk/AdRequest.h"
#include "platform/ads_sdk/AdSize.h"
#include "platform/ads_sdk/AdValues.h"
#include "platform/ads_sdk/Event.h"

namespace platform::ads {

// A banner on top of the game. It is visible from creation until hidden; it
// records one impression (and one paid event) per load, the first time a
// loaded banner is visible. Call its operations on the main thread; events
// arrive like those of full-screen ads.
class BannerView {
  struct Core;

 public:
  static constexpr const char* kTemplate = "Ads/HouseBanner";

  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  BannerView(std::string adUnitId, AdSize size, int x, int y);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void SetPosition(AdPosition position);
  void SetPosition(int x, int y);
  void Destroy();

  bool IsLoaded() const;
  bool IsVisible() const;
  bool IsDestroyed() const;
  // The last loaded request asked for a collapsible banner.
  bool IsCollapsible() const;
  AdPosition position() const;
  int x() const;
  int y() const;
  AdSize GetAdSize() const;
  float GetHeightInPixels() const;
  float GetWidthInPixels() const;
  const std::string& adUnitId() const;
  ResponseInfo GetResponseInfo() const;

  // The front end reports a press on the banner: the promotion opens.
  void Tap();
  // The player comes back from the opened promotion.
  void DismissPromotion();

 private:
  std::shared_ptr<Core> core_;

 public:
  Event<>& OnBannerAdLoaded;
  Event<LoadAdError>& OnBannerAdLoadFailed;
  Event<>& OnAdImpressionRecorded;
  Event<>& OnAdClicked;
  Event<AdValue>& OnAdPaid;
  Event<>& OnAdFullScreenContentOpened;
  Event<>& OnAdFullScreenContentClosed;
};

}  // namespace platform::ads
