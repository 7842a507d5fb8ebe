#include "ads/BannerAd.h"

#include "ads/AdManager.h"
#include "ads/AdRetry.h"
#include "ads/SolarEngineManager.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "services/FirebaseManager.h"

namespace Vantoro::AdMob {
using engine::Debug;
using platform::ads::AdSize;
using platform::ads::BannerView;

namespace {
bool AllAds() {
  bool v = false;
  auto& fb = Firebase::FirebaseManager::Main;
  return fb && fb->TryGetBool("AllAds", v) && v;
}
AdCallback List(engine::PersistentEvent<> AdEvents::*list) {
  return AdManager::Main ? AdManager::Main->EventList(list, &AdManager::BannerAdEvents) : AdCallback{};
}
void Broadcast(AdCallback fn) {
  if (AdManager::Main)
    AdManager::Main->BroadcastAdResult(std::move(fn));
  else
    MainThreadHop(std::move(fn));
}
}  // namespace

void BannerAd::BannerAdUnit::Reflect(engine::TypeBuilder<BannerAdUnit>& t) {
  t.field<&BannerAdUnit::AdUnitID>()
      .field<&BannerAdUnit::ExcludeFromAutoplay>()
      .field<&BannerAdUnit::_adPosition>()
      .field<&BannerAdUnit::_bannerType>();
}

bool BannerAd::ValidIndex(int i) const {
  if (i >= 0 && size_t(i) < _bannerAdUnits.size()) return true;
  Debug::LogWarning("No Banner ad unit at index " + std::to_string(i) + " (there are " +
                    std::to_string(_bannerAdUnits.size()) + ")");
  return false;
}

// The view stays owned by the unit; the pointer is null for a bad index or a unit without a view,
// and goes stale once the unit is loaded again or destroyed.
BannerView* BannerAd::view(int adIndex) const {
  if (adIndex < 0 || size_t(adIndex) >= _bannerAdUnits.size()) return nullptr;
  return _bannerAdUnits[size_t(adIndex)]._bannerView.get();
}

// Searches from the cursor, wraps round and leaves the cursor just after the pick. With three
// units, unit 2 excluded and the cursor at 2, it returns 0 and leaves 1. The cursor may rest on an
// excluded unit, since the next search steps over it.
int BannerAd::AdIDIndex() {
  size_t n = _bannerAdUnits.size();
  for (size_t k = 0; k < n; ++k) {
    size_t i = (size_t(_adIDIndex) + k) % n;
    if (!_bannerAdUnits[i].ExcludeFromAutoplay) {
      _adIDIndex = int((i + 1) % n);
      return int(i);
    }
  }
  return -1;
}

void BannerAd::LoadBannerAd(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail,
                            AdCallback onViewSuccess) {
  if (_bannerAdUnits.empty()) return Debug::LogWarning("No Banner ad units are set");
  if (adIndex >= 0) {
    if (!ValidIndex(adIndex)) return;
    Debug::Log("Loading Banner Ad at Index : " + std::to_string(adIndex) + " with ID : " +
               _bannerAdUnits[size_t(adIndex)].AdUnitID);
    return UnitLoad(adIndex, true, false, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
  }
  if (size_t(_adIDIndex) >= _bannerAdUnits.size()) _adIDIndex = 0;
  Debug::Log("Loading Banner Ad at Index : " + std::to_string(_adIDIndex) + " with ID : " +
             _bannerAdUnits[size_t(_adIDIndex)].AdUnitID);
  int i = AdIDIndex();
  if (i < 0) return Debug::LogWarning("Every Banner ad unit is excluded from autoplay");
  engine::Ref<BannerAd> self(this);
  // Holds the caller's own callbacks, not the combined ones below, so repeated retries do not pile
  // up wrappers.
  AdCallback again = [self, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess] {
    if (self) self->LoadBannerAd(-1, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
  };
  // With reload false the unit starts no timer of its own; OwnerBackOff alone schedules the retry,
  // which may go to the next unit.
  UnitLoad(i, false, false, onAdRequested,
           Combine(onLoadSuccess,
                   [self] {
                     if (self) self->ResetReloadRequests();
                   }),
           Combine(onLoadFail,
                   [self, again] {
                     if (self) self->OwnerBackOff(again);
                   }),
           onViewSuccess);
}

void BannerAd::CollapsibleBannerAd(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess,
                                   AdCallback onLoadFail, AdCallback onViewSuccess) {
  if (!ValidIndex(adIndex)) return;
  Debug::Log("Loading Banner Ad at Index : " + std::to_string(adIndex) + " with ID : " +
             _bannerAdUnits[size_t(adIndex)].AdUnitID);
  UnitLoad(adIndex, false, true, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
}

void BannerAd::OwnerBackOff(AdCallback reload) {
  engine::Ref<BannerAd> self(this);
  ad_retry::BackOff(_adRequestsSent, _adReloadRoutine, reload, [self] {
    if (self) self->ResetReloadRequests();
  });
}

void BannerAd::UnitBackOff(int i, AdCallback reload) {
  auto& u = _bannerAdUnits[size_t(i)];
  engine::Ref<BannerAd> self(this);
  ad_retry::BackOff(u._adRequestsSent, u._adReloadRoutine, reload, [self, i] {
    if (self) self->UnitReset(i);
  });
}

void BannerAd::ResetReloadRequests() {
  ad_retry::Reset(_adRequestsSent, _adReloadRoutine);
}

void BannerAd::UnitReset(int i) {
  auto& u = _bannerAdUnits[size_t(i)];
  ad_retry::Reset(u._adRequestsSent, u._adReloadRoutine);
}

void BannerAd::UnitLoad(int i, bool reload, bool collapsible, AdCallback onAdRequested, AdCallback onLoadSuccess,
                        AdCallback onLoadFail, AdCallback onViewSuccess) {
  auto& u = _bannerAdUnits[size_t(i)];
  if (u._bannerView) {
    u._bannerView->Destroy();
    u._bannerView.reset();
  }
  if (!AdManager::Main) return Debug::LogWarning("No ads facade: the banner is not requested");
  std::string id = engine::Application::isDevelopmentBuild() ? std::string(TEST_AD_ID) : u.AdUnitID;
  AdSize size = u._bannerType == BannerAdUnit::BannerType::Adaptive
                    ? AdSize::AnchoredAdaptiveForCurrentOrientation(AdSize::kFullWidth)
                : u._bannerType == BannerAdUnit::BannerType::Rectangle ? AdSize::MediumRectangle()
                                                                       : AdSize::Banner();
  u._bannerView = std::make_unique<BannerView>(id, size, u._adPosition);
  // With ads off the banner is created hidden: hiding it once loaded would
  // come after its impression and paid value were recorded.
  if (!AllAds()) u._bannerView->Hide();
  uint64_t serial = ++u.serial;
  engine::Ref<BannerAd> self(this);
  auto onMain = [self, i, serial](auto fn) {
    return [self, i, serial, fn](auto&&... args) {
      MainThreadHop([self, i, serial, fn, args...] {
        if (!self || size_t(i) >= self->_bannerAdUnits.size()) return;
        auto& unit = self->_bannerAdUnits[size_t(i)];
        if (unit.serial != serial || !unit._bannerView) return;
        fn(*self.get(), unit, args...);
      });
    };
  };
  u._bannerView->OnBannerAdLoaded.Subscribe(onMain([i, onLoadSuccess](BannerAd& o, BannerAdUnit& unit) {
    Debug::Log("Banner ad Loaded.");
    o.UnitReset(i);
    if (!AllAds()) unit._bannerView->Hide();
    Broadcast(Combine(onLoadSuccess, List(&AdEvents::OnAdLoadSuccess)));
  }));
  AdCallback retry = [self, i, reload, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess] {
    if (self) self->UnitLoad(i, reload, false, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
  };
  u._bannerView->OnBannerAdLoadFailed.Subscribe(
      onMain([i, reload, collapsible, onLoadFail, retry](BannerAd& o, BannerAdUnit&, platform::ads::LoadAdError e) {
        Debug::LogWarning("Banner ad Failed to Load. " + e.GetMessage());
        if (!collapsible) {
          if (reload)
            o.UnitBackOff(i, retry);
          else
            o.UnitReset(i);
        }
        Broadcast(Combine(onLoadFail, List(&AdEvents::OnAdLoadFail)));
      }));
  u._bannerView->OnAdImpressionRecorded.Subscribe(onMain([onViewSuccess](BannerAd&, BannerAdUnit&) {
    Debug::Log("Banner ad recorded an impression.");
    Broadcast(Combine(onViewSuccess, List(&AdEvents::OnAdViewSuccess)));
  }));
  u._bannerView->OnAdPaid.Subscribe(onMain([](BannerAd&, BannerAdUnit& unit, platform::ads::AdValue v) {
    Corvane::MMP::SolarEngineManager::trackAdmobAdBannerImpression(v, *unit._bannerView);
  }));
  u._bannerView->LoadAd(
      AdManager::Main->GenerateAdRequest(collapsible, Combine(onAdRequested, List(&AdEvents::OnAdRequested))));
}

// Works on the views that exist at the moment; a hide is not stored for a banner loaded later. A
// negative index covers all units, and one past the end is ignored without a warning, unlike in
// SetBannerAdPosition.
void BannerAd::ToggleBannerAd(int adIndex, bool show) {
  auto toggle = [show](BannerAdUnit& u) {
    if (!u._bannerView) return;
    if (show)
      u._bannerView->Show();
    else
      u._bannerView->Hide();
  };
  if (adIndex >= 0) {
    if (size_t(adIndex) < _bannerAdUnits.size()) toggle(_bannerAdUnits[size_t(adIndex)]);
    return;
  }
  for (auto& u : _bannerAdUnits) toggle(u);
}

void BannerAd::SetBannerAdPosition(int adIndex, platform::ads::AdPosition position) {
  if (!ValidIndex(adIndex)) return;
  auto& u = _bannerAdUnits[size_t(adIndex)];
  if (u._bannerView) u._bannerView->SetPosition(position);
}

// Without stopReloading, a waiting retry stays alive and can bring the banner back.
void BannerAd::DestroyBannerAd(int adIndex, bool stopReloading) {
  if (stopReloading) ResetReloadRequests();
  if (adIndex >= 0) {
    if (ValidIndex(adIndex)) UnitDestroy(adIndex, stopReloading);
    return;
  }
  for (size_t i = 0; i < _bannerAdUnits.size(); ++i) UnitDestroy(int(i), stopReloading);
}

void BannerAd::UnitDestroy(int i, bool stopReloading) {
  auto& u = _bannerAdUnits[size_t(i)];
  if (!u._bannerView) return;
  u._bannerView->Destroy();
  u._bannerView.reset();
  // Moves the serial on, so events already queued for the destroyed view are dropped even if a new
  // view exists by then.
  ++u.serial;
  if (stopReloading) UnitReset(i);
}

void BannerAd::OnDestroy() {
  for (auto& u : _bannerAdUnits)
    if (u._bannerView) u._bannerView->Destroy();
}

void BannerAd::Reflect(engine::TypeBuilder<BannerAd>& t) {
  t.field<&BannerAd::_bannerAdUnits>()
      .op<&BannerAd::LoadBannerAdAuto>()
      .op<&BannerAd::LoadBannerAdAtIndex>()
      .op<&BannerAd::LoadCollapsibleBannerAd>();
}


TL_REGISTER_TYPE(BannerAd)

}  // namespace Vantoro::AdMob
