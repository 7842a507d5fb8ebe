#include "platform/ads_sdk/FullScreenAd.h"

#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/engine/core/Debug.h"

namespace platform::ads {

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId, HouseNetwork::Answer answer)
    : format_(format), adUnitId_(std::move(adUnitId)), answer_(std::move(answer)) {}

void FullScreenAd::StartLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                             std::function<void(HouseNetwork::Answer)> answer) {
  MainThreadDispatcher::AttachToWorld();
  // Recorded before the drop check, so a dropped load still appears in Loads although its answer
  // never comes.
  HouseAdScript::RecordLoad({format, adUnitId, request.extras()});
  if (HouseAdScript::TakeDropLoad()) return;
  EventDelivery::Completion(HouseNetwork::Latency(format), [format, adUnitId, answer = std::move(answer)] {
    answer(HouseNetwork::Decide(format, adUnitId));
  });
}

bool FullScreenAd::CanShowAd() const {
  std::lock_guard lock(mutex_);
  // ExpiryReason runs with mutex_ held, so an override must not call CanShowAd or Destroy.
  return !shown_ && !destroyed_ && !ExpiryReason();
}

ResponseInfo FullScreenAd::GetResponseInfo() const { return answer_.responseInfo; }

void FullScreenAd::Destroy() {
  std::shared_ptr<AdOverlay> overlay;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    destroyed_ = true;
    overlay = overlay_.lock();
  }
  // Handlers go first, so events still queued, and those the abort may raise, find nobody to call.
  OnAdFullScreenContentOpened.Clear();
  OnAdFullScreenContentClosed.Clear();
  OnAdFullScreenContentFailed.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  OnAdPaid.Clear();
  if (overlay) overlay->Abort();
}

void FullScreenAd::RaiseFailure(AdError error) {
  auto self = shared_from_this();
  EventDelivery::Event([self, error] { self->OnAdFullScreenContentFailed.Raise(error); });
}

void FullScreenAd::ShowWithReward(std::function<void(Reward)> onReward) {
  MainThreadDispatcher::AttachToWorld();
  AdError error;
  bool fails = true;
  bool openedFirst = false;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) {
      engine::Debug::LogWarning("An ad was shown after it had been destroyed; nothing to show");
      return;
    }
    if (shown_) {
      error = {kErrorCodeAdAlreadyUsed, "The ad has already been shown."};
    } else if (auto expired = ExpiryReason()) {
      error = {kErrorCodeAdExpired, *expired};
    } else if (auto scripted = HouseAdScript::TakeNextShowFailure()) {
      error = {kErrorCodeInternal, *scripted};
    } else if (auto afterOpen = HouseAdScript::TakeShowFailureAfterOpen()) {
      error = {kErrorCodeInternal, *afterOpen};
      shown_ = true;
      openedFirst = true;
    } else if (AdOverlayHost::IsShowing()) {
      error = {kErrorCodeAdShowing, "Another full-screen ad is already showing."};
    } else {
      fails = false;
      shown_ = true;
    }
  }
  if (openedFirst) {
    auto self = shared_from_this();
    EventDelivery::Event([self] { self->OnAdFullScreenContentOpened.Raise(); });
  }
  if (fails) return RaiseFailure(error);

  HouseNetworkSettings settings = HouseNetwork::Settings();
  AdOverlayRules rules = AdOverlayRules::For(format_, settings[format_]);
  rules.rewardAfterClose = HouseAdScript::RewardAfterClose();
  rules.closeAtFirstTick = HouseAdScript::TakeCloseBeforeReward();
  Reward reward = settings[format_].reward;
  AdValue value = HouseNetwork::ImpressionValue(format_);

  // Each hook keeps the ad alive until its event has been raised.
  auto self = shared_from_this();
  AdOverlayHooks hooks;
  hooks.opened = [self] { EventDelivery::Event([self] { self->OnAdFullScreenContentOpened.Raise(); }); };
  hooks.impression = [self, value] {
    EventDelivery::Event([self] { self->OnAdImpressionRecorded.Raise(); });
    EventDelivery::Event([self, value] { self->OnAdPaid.Raise(value); });
  };
  if (onReward) {
    const int reports = onReward && HouseAdScript::TakeRewardTwice() ? 2 : 1;
    hooks.reward = [onReward, reward, reports] {
      for (int i = 0; i < reports; ++i) EventDelivery::Event([onReward, reward] { onReward(reward); });
    };
  }
  hooks.clicked = [self] { EventDelivery::Event([self] { self->OnAdClicked.Raise(); }); };
  hooks.closed = [self] { EventDelivery::Event([self] { self->OnAdFullScreenContentClosed.Raise(); }); };

  auto overlay = std::make_shared<AdOverlay>(format_, answer_.promotion, rules, std::move(hooks));
  {
    std::lock_guard lock(mutex_);
    overlay_ = overlay;
  }
  AdOverlayHost::Show(overlay);
}

}  // namespace platform::ads
