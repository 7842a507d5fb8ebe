#include "platform/ads_sdk/BannerView.h"

#include <map>
#include <mutex>

#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/ads_sdk/OverlayPresenter.h"
#include "platform/engine/core/Debug.h"

namespace platform::ads {

// Queued work holds the Core, weakly or shared, and never the BannerView. The mutex guards the
// fields from position to promotion; adUnitId and size are set during construction and only read
// afterwards, so they need no lock.
struct BannerView::Core : std::enable_shared_from_this<Core> {
  std::string adUnitId;
  AdSize size;

  mutable std::mutex mutex;
  AdPosition position = AdPosition::Bottom;
  int x = 0, y = 0;
  bool visible = true;
  bool loaded = false;
  bool destroyed = false;
  // Comes from the request whose answer was accepted, not from the latest request made.
  bool collapsible = false;
  // Reset by each accepted ad, so a reload records an impression of its own.
  bool impressionRecorded = false;
  // Set by Tap and cleared by DismissPromotion; while it is set, further taps are ignored.
  bool promotionOpen = false;
  // Answers to older loads are dropped when a newer load was asked for.
  std::uint64_t loadGeneration = 0;
  ResponseInfo responseInfo;
  Promotion promotion;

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
    // Keeps the Core alive until both events have been delivered.
    auto self = shared_from_this();
    AdValue value = HouseNetwork::ImpressionValue(AdFormat::Banner);
    EventDelivery::Event([self] { self->impression.Raise(); });
    EventDelivery::Event([self, value] { self->paid.Raise(value); });
  }
};

namespace {
// What is on screen, per banner; main thread only.
std::map<const void*, std::unique_ptr<OverlayPresenter>>& Presenters() {
  // The key is the Core's address. Destroy must erase the entry, or a later Core at the same
  // address would find the old presenter.
  static std::map<const void*, std::unique_ptr<OverlayPresenter>> p;
  return p;
}

// Brings the picture in line with the banner's state: a strip at its
// position while it is loaded and visible, nothing otherwise. Sizes are in
// density-independent pixels, three reference pixels each.
template <class CorePtr>
void Present(const CorePtr& core) {
  const void* key = core.get();
  bool show;
  AdPosition position;
  int x, y;
  Promotion promotion;
  AdSize size = core->size;
  {
    std::lock_guard lock(core->mutex);
    show = core->loaded && core->visible && !core->destroyed;
    position = core->position;
    x = core->x;
    y = core->y;
    promotion = core->promotion;
  }
  auto& presenters = Presenters();
  auto it = presenters.find(key);
  if (!show) {
    if (it != presenters.end()) presenters.erase(it);
    return;
  }
  if (it == presenters.end()) {
    auto p = OverlayPresenter::Create();
    p->Open(BannerView::kTemplate, {});
    it = presenters.emplace(key, std::move(p)).first;
  }
  OverlayPresenter& p = *it->second;
  p.SetText("Strip/Label", promotion.title);
  if (!promotion.picture.empty())
    p.SetPicture("Strip/Picture", promotion.picture);
  else if (!promotion.colour.empty())
    p.SetColour("Strip/Picture", promotion.colour);
  float w = size.kind == AdSize::Kind::AnchoredAdaptive ? 1080.f : float(size.width) * 3;
  float h = float(size.height) * 3;
  struct Anchor {
    float x, y;
  };
  Anchor a{0.5f, 0.f};
  switch (position) {
    case AdPosition::Top: a = {0.5f, 1.f}; break;
    case AdPosition::Bottom: a = {0.5f, 0.f}; break;
    case AdPosition::TopLeft: a = {0.f, 1.f}; break;
    case AdPosition::TopRight: a = {1.f, 1.f}; break;
    case AdPosition::BottomLeft: a = {0.f, 0.f}; break;
    case AdPosition::BottomRight: a = {1.f, 0.f}; break;
    case AdPosition::Center: a = {0.5f, 0.5f}; break;
    case AdPosition::Custom: a = {0.f, 1.f}; break;
  }
  bool custom = position == AdPosition::Custom;
  p.SetRect("Strip", a.x, a.y, custom ? float(x) * 3 : 0.f, custom ? -float(y) * 3 : 0.f, w, h);
}

template <class CorePtr>
void PresentLater(const CorePtr& core) {
  // A posted update does not keep a banner alive. Since Present reads the state when it runs,
  // several posts in a row all end at the latest state.
  std::weak_ptr<typename CorePtr::element_type> weak = core;
  MainThreadDispatcher::Post([weak] {
    if (auto c = weak.lock()) Present(c);
  });
}
}  // namespace

// The other constructor sets a custom position at 0, 0, which is overwritten here.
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
  // The load is recorded before this check, so a dropped one is still on record although it raises
  // neither the loaded nor the failed event.
  if (HouseAdScript::TakeDropLoad()) return;
  EventDelivery::Completion(HouseNetwork::Latency(AdFormat::Banner), [weak, generation, collapsible, unit] {
    auto core = weak.lock();
    if (!core) return;
    HouseNetwork::Answer a = HouseNetwork::Decide(AdFormat::Banner, unit);
    {
      std::lock_guard lock(core->mutex);
      // With two loads under way the counter stands at 2, so the answer carrying 1 leaves here
      // without an event.
      if (core->destroyed || generation != core->loadGeneration) return;
      core->responseInfo = a.responseInfo;
      // A failed reload changes only responseInfo: an ad loaded earlier stays loaded and on
      // screen.
      if (!a.error) {
        core->loaded = true;
        core->promotion = a.promotion;
        core->collapsible = collapsible;
        core->impressionRecorded = false;
      }
    }
    // The lock is released by now, so a handler may call back into the banner; std::mutex is not
    // recursive and would deadlock otherwise.
    if (a.error) return core->loadFailed.Raise(*a.error);
    PresentLater(core);
    core->loadedEvent.Raise();
    // Handlers have just run and may have hidden or destroyed the banner, so the state is checked
    // again. If one called Show, the impression is already recorded and is not repeated.
    std::lock_guard lock(core->mutex);
    core->RecordImpressionIfDue();
  });
}

void BannerView::Show() {
  {
    std::lock_guard lock(core_->mutex);
    core_->visible = true;
    // A banner that loaded while hidden records its impression here, when it is first shown.
    core_->RecordImpressionIfDue();
  }
  PresentLater(core_);
}

void BannerView::Hide() {
  {
    std::lock_guard lock(core_->mutex);
    core_->visible = false;
  }
  PresentLater(core_);
}

void BannerView::SetPosition(AdPosition position) {
  {
    std::lock_guard lock(core_->mutex);
    core_->position = position;
  }
  PresentLater(core_);
}

void BannerView::SetPosition(int x, int y) {
  {
    std::lock_guard lock(core_->mutex);
    core_->position = AdPosition::Custom;
    core_->x = x;
    core_->y = y;
  }
  PresentLater(core_);
}

void BannerView::Destroy() {
  {
    std::lock_guard lock(core_->mutex);
    if (core_->destroyed) return;
    // With these flags set under the lock, an answer still on its way is dropped and a pending
    // Present finds nothing to show.
    core_->destroyed = true;
    core_->visible = false;
    core_->loaded = false;
  }
  // Erased directly instead of through PresentLater, whose weak pointer may find the Core gone and
  // leave the strip on screen.
  Presenters().erase(core_.get());  // Destroy runs on the main thread
  // Queued events can keep the Core alive past this point, so its events are cleared here.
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
  // A banner that is not loaded reports false, whatever its last ad was.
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
  // Clicked is queued before opened, and both hold the Core, so they can still run after the view
  // is gone.
  EventDelivery::Event([core] { core->clicked.Raise(); });
  EventDelivery::Event([core] { core->opened.Raise(); });
}

void BannerView::DismissPromotion() {
  {
    std::lock_guard lock(core_->mutex);
    // Closed is raised only for a promotion that a Tap has opened, and once for each.
    if (!core_->promotionOpen) return;
    core_->promotionOpen = false;
  }
  auto core = core_;
  EventDelivery::Event([core] { core->closed.Raise(); });
}

}  // namespace platform::ads
