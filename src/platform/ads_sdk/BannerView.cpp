#include "platform/ads_sdk/BannerView.h"

#include <mutex>

#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/engine/Debug.h"

namespace platform::ads {

struct BannerView::Core : std::enable_shared_from_this<Core> {
  std::string adUnitId;
  AdSize size;

  mutable std::mutex mutex;
  AdPosition position = AdPosition::Bottom;
  int x = 0, y = 0;
  bool visible = true;
  bool loaded = false;
  bool destroyed = false;
  bool collapsible = false;
  bool impressionRecorded = false;
  bool promotionOpen = false;
  // Answers to older loads are dropped when a newer load was asked for.
  std::uint64_t loadGeneration = 0;
  ResponseInfo responseInfo;

  Event<> loadedEvent;
  Event<LoadAdError> loadFailed;
  Event<> impression;
  Event<> clicked;
  Event<AdValue> paid;
  Event<> opened;
  Event<> closed;

  // Under the lock: a loaded, visible banner records its impression once.
  void RecordImpressionIfDue() {
    if (!loaded || !visible || destroyed || impressionRecorded) return;
    impressionRecorded = true;
    auto self = shared_from_this();
    AdValue value = HouseNetwork::ImpressionValue(AdFormat::Banner);
    EventDelivery::Event([self] { self->impression.Raise(); });
    EventDelivery::Event([self, value] { self->paid.Raise(value); });
  }
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position) : BannerView(adUnitId, size, 0, 0) {
  core_->position = position;
}

BannerView::BannerView(std::string adUnitId, AdSize size, int x, int y)
    : core_(std::make_shared<Core>()),
      OnBannerAdLoaded(core_->loadedEvent),
      OnBannerAdLoadFailed(core_->loadFailed),
      OnAdImpressionRecorded(core_->impression),
      OnAdClicked(core_->clicked),
      OnAdPaid(core_->paid),
      OnAdFullScreenContentOpened(core_->opened),
      OnAdFullScreenContentClosed(core_->closed) {
  core_->adUnitId = std::move(adUnitId);
  core_->size = size;
  core_->position = AdPosition::Custom;
  core_->x = x;
  core_->y = y;
  MainThreadDispatcher::AttachToWorld();
}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) {
  std::uint64_t generation;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->destroyed) {
      engine::Debug::LogWarning("A banner was loaded after it had been destroyed; nothing to load");
      return;
    }
    generation = ++core_->loadGeneration;
  }
  std::string side = request.GetExtra("collapsible");
  bool collapsible = side == "top" || side == "bottom";
  if (request.HasExtra("collapsible") && !collapsible)
    engine::Debug::LogWarning("Banner request extra \"collapsible\" = \"" + side +
                              "\" is neither \"top\" nor \"bottom\"; the banner will not collapse");
  std::weak_ptr<Core> weak = core_;
  std::string unit = core_->adUnitId;
  HouseAdScript::RecordLoad({AdFormat::Banner, unit, request.extras()});
  if (HouseAdScript::TakeDropLoad()) return;
  EventDelivery::Completion(HouseNetwork::Latency(AdFormat::Banner), [weak, generation, collapsible, unit] {
    auto core = weak.lock();
    if (!core) return;
    HouseNetwork::Answer a = HouseNetwork::Decide(AdFormat::Banner, unit);
    {
      std::lock_guard lock(core->mutex);
      if (core->destroyed || generation != core->loadGeneration) return;
      core->responseInfo = a.responseInfo;
      if (!a.error) {
        core->loaded = true;
        core->collapsible = collapsible;
        core->impressionRecorded = false;
      }
    }
    if (a.error) return core->loadFailed.Raise(*a.error);
    core->loadedEvent.Raise();
    std::lock_guard lock(core->mutex);
    core->RecordImpressionIfDue();
  });
}

void BannerView::Show() {
  std::lock_guard lock(core_->mutex);
  core_->visible = true;
  core_->RecordImpressionIfDue();
}

void BannerView::Hide() {
  std::lock_guard lock(core_->mutex);
  core_->visible = false;
}

void BannerView::SetPosition(AdPosition position) {
  std::lock_guard lock(core_->mutex);
  core_->position = position;
}

void BannerView::SetPosition(int x, int y) {
  std::lock_guard lock(core_->mutex);
  core_->position = AdPosition::Custom;
  core_->x = x;
  core_->y = y;
}

void BannerView::Destroy() {
  {
    std::lock_guard lock(core_->mutex);
    if (core_->destroyed) return;
    core_->destroyed = true;
    core_->visible = false;
    core_->loaded = false;
  }
  for (auto* e : {&core_->loadedEvent, &core_->impression, &core_->clicked, &core_->opened, &core_->closed}) e->Clear();
  core_->loadFailed.Clear();
  core_->paid.Clear();
}

bool BannerView::IsLoaded() const {
  std::lock_guard lock(core_->mutex);
  return core_->loaded;
}
bool BannerView::IsVisible() const {
  std::lock_guard lock(core_->mutex);
  return core_->visible;
}
bool BannerView::IsDestroyed() const {
  std::lock_guard lock(core_->mutex);
  return core_->destroyed;
}
bool BannerView::IsCollapsible() const {
  std::lock_guard lock(core_->mutex);
  return core_->loaded && core_->collapsible;
}
AdPosition BannerView::position() const {
  std::lock_guard lock(core_->mutex);
  return core_->position;
}
int BannerView::x() const {
  std::lock_guard lock(core_->mutex);
  return core_->x;
}
int BannerView::y() const {
  std::lock_guard lock(core_->mutex);
  return core_->y;
}
AdSize BannerView::GetAdSize() const { return core_->size; }
float BannerView::GetHeightInPixels() const { return float(core_->size.height); }
float BannerView::GetWidthInPixels() const { return float(core_->size.width); }
const std::string& BannerView::adUnitId() const { return core_->adUnitId; }
ResponseInfo BannerView::GetResponseInfo() const {
  std::lock_guard lock(core_->mutex);
  return core_->responseInfo;
}

void BannerView::Tap() {
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->loaded || !core_->visible || core_->promotionOpen) return;
    core_->promotionOpen = true;
  }
  auto core = core_;
  EventDelivery::Event([core] { core->clicked.Raise(); });
  EventDelivery::Event([core] { core->opened.Raise(); });
}

void BannerView::DismissPromotion() {
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->promotionOpen) return;
    core_->promotionOpen = false;
  }
  auto core = core_;
  EventDelivery::Event([core] { core->closed.Raise(); });
}

}  // namespace platform::ads
