#include "ads/AppOpenedAd.h"

#include "ads/AdManager.h"
#include "ads/AdRetry.h"
#include "ads/FallbackAdsManager.h"
#include "ads/SolarEngineManager.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/SceneManager.h"
#include "services/FirebaseManager.h"

namespace Vantoro::AdMob {
using engine::Debug;
using platform::ads::AppOpenAd;

namespace {
bool AllAds() {
  bool v = false;
  auto& fb = Firebase::FirebaseManager::Main;
  return fb && fb->TryGetBool("AllAds", v) && v;
}
void Broadcast(AdCallback fn) {
  if (AdManager::Main)
    AdManager::Main->BroadcastAdResult(std::move(fn));
  else
    MainThreadHop(std::move(fn));
}
AdCallback List(engine::PersistentEvent<> AdEvents::*list) {
  return AdManager::Main ? AdManager::Main->EventList(list, &AdManager::AppOpenAdEvents) : AdCallback{};
}
void ToggleBanners(bool show) {
  if (AdManager::Main) AdManager::Main->ToggleBannerAd(-1, show);
}
}  // namespace

void AppOpenedAd::AppOpenAdUnit::Reflect(engine::TypeBuilder<AppOpenAdUnit>& t) {
  t.field<&AppOpenAdUnit::AdUnitID>().field<&AppOpenAdUnit::ExcludeFromAutoplay>();
}

// Wraps work on this component in a callback that holds a Ref and tests it first, so a timer or
// SDK answer that outlives the component does nothing.
template <class F>
AdCallback AppOpenedAd::Call(F fn) {
  engine::Ref<AppOpenedAd> self(this);
  return [self, fn] {
    if (self) fn(*self.get());
  };
}

// The state event belongs to the SDK and can outlive this component, hence the Ref test inside the
// hop and the Unsubscribe in OnDestroy.
void AppOpenedAd::Awake() {
  IncreaseSession();
  engine::Ref<AppOpenedAd> self(this);
  appStateSubscription_ = platform::ads::AppStateEventNotifier::AppStateChanged.Subscribe(
      [self](platform::ads::AppState state) {
        MainThreadHop([self, state] {
          if (self) self->OnAppStateChanged(state);
        });
      });
}

void AppOpenedAd::OnDestroy() {
  if (appStateSubscription_) platform::ads::AppStateEventNotifier::AppStateChanged.Unsubscribe(appStateSubscription_);
  appStateSubscription_ = 0;
}

// Counts each Awake and saves at once. The first run stores 1, which UnitShow turns away; the
// second stores 2, which passes its check.
void AppOpenedAd::IncreaseSession() {
  int count = engine::PlayerPrefs::GetInt(kSessionKey, 0) + 1;
  engine::PlayerPrefs::SetInt(kSessionKey, count);
  engine::PlayerPrefs::Save();
  Debug::Log("Current Session Count: " + std::to_string(count));
}

bool AppOpenedAd::ValidIndex(int i) const {
  if (i >= 0 && size_t(i) < _appOpenAdUnits.size()) return true;
  Debug::LogWarning("No App Open ad unit at index " + std::to_string(i) + " (there are " +
                    std::to_string(_appOpenAdUnits.size()) + ")");
  return false;
}

void AppOpenedAd::Log(const std::string& text, int i) const {
  Debug::Log(text + std::to_string(i) + " with ID : " + _appOpenAdUnits[size_t(i)].AdUnitID);
}

bool AppOpenedAd::onScreen() const {
  for (auto& u : _appOpenAdUnits)
    if (u.onScreen) return true;
  return false;
}

// Picks the next unit that may autoplay and moves the cursor past it, skipping excluded units and
// wrapping at the end. With three units, unit 1 excluded and the cursor at 0, it returns 0 and
// leaves the cursor at 2; the next call returns 2 and leaves it at 0. It returns -1 for an empty
// list or when all units are excluded.
int AppOpenedAd::AdIDIndex() {
  size_t n = _appOpenAdUnits.size();
  if (n == 0) return -1;
  int found = -1;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (size_t(_adIDIndex) + k) % n;
    if (!_appOpenAdUnits[i].ExcludeFromAutoplay) {
      found = int(i);
      break;
    }
  }
  if (found < 0) return -1;
  _lastAdIndex = found;
  _adIDIndex = int((size_t(found) + 1) % n);
  for (size_t k = 0; k < n && _appOpenAdUnits[size_t(_adIDIndex)].ExcludeFromAutoplay; ++k)
    _adIDIndex = int((size_t(_adIDIndex) + 1) % n);
  return found;
}

// A fixed index is set to retry failed loads whatever reload says; reload decides only whether it
// loads again after a close or a failed show. Index -1 ignores reload and chains itself through
// callbacks instead.
void AppOpenedAd::LoadAppOpenAd(int adIndex, bool reload, AdCallback onAdRequested, AdCallback onLoadSuccess,
                                AdCallback onLoadFail, AdCallback onAdOpen, AdCallback onAdClose,
                                AdCallback onViewSuccess, AdCallback onViewFail) {
  if (_appOpenAdUnits.empty()) return Debug::LogWarning("No App Open ad units are set");
  if (adIndex >= 0) {
    if (!ValidIndex(adIndex)) return;
    Log("Loading App Open Ad at Index : ", adIndex);
    return UnitLoad(adIndex, true, reload, onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose,
                    onViewSuccess, onViewFail);
  }
  if (size_t(_adIDIndex) >= _appOpenAdUnits.size()) _adIDIndex = 0;
  Log("Loading App Open Ad at Index : ", _adIDIndex);
  int i = AdIDIndex();
  if (i < 0) return Debug::LogWarning("Every App Open ad unit is excluded from autoplay");
  // Automatic mode always loads again: after a close, a failed show, and a
  // failed load (with back-off).
  AdCallback again = Call([=](AppOpenedAd& o) {
    // The caller's original callbacks go round again, not the combined ones, so each pass adds its
    // reload step just once.
    o.LoadAppOpenAd(-1, true, onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose, onViewSuccess,
                    onViewFail);
  });
  // Both unit flags are false here: the callbacks already do the reloading, and a true flag would
  // start a second load next to theirs.
  UnitLoad(i, false, false, onAdRequested, Combine(onLoadSuccess, Call([](AppOpenedAd& o) { o.ResetReloadRequests(); })),
           Combine(onLoadFail, Call([again](AppOpenedAd& o) { o.OwnerBackOff(again); })), onAdOpen,
           Combine(onAdClose, again), onViewSuccess, Combine(onViewFail, again));
}

void AppOpenedAd::OwnerBackOff(AdCallback reload) {
  ad_retry::BackOff(_adRequestsSent, _adReloadRoutine, reload, Call([](AppOpenedAd& o) { o.ResetReloadRequests(); }));
}

void AppOpenedAd::ResetReloadRequests() {
  ad_retry::Reset(_adRequestsSent, _adReloadRoutine);
}

void AppOpenedAd::UnitReset(int i) {
  auto& u = _appOpenAdUnits[size_t(i)];
  ad_retry::Reset(u._adRequestsSent, u._adReloadRoutine);
}

void AppOpenedAd::UnitBackOff(int i) {
  auto& u = _appOpenAdUnits[size_t(i)];
  ad_retry::BackOff(u._adRequestsSent, u._adReloadRoutine, Call([i](AppOpenedAd& o) { o.UnitReload(i); }),
                    Call([i](AppOpenedAd& o) { o.UnitReset(i); }));
}

// Repeats the last load with the flags and callbacks UnitLoad stored. They are passed by value, so
// UnitLoad can overwrite the stored ones while it works.
void AppOpenedAd::UnitReload(int i) {
  auto& u = _appOpenAdUnits[size_t(i)];
  UnitLoad(i, u._reloadOnLoadFail, u._reloadAfterCompletion, u._onAdRequested, u._onLoadSuccess, u._onLoadFail,
           u._onAdOpen, u._onAdClose, u._onViewSuccess, u._onViewFail);
}

void AppOpenedAd::CheckAndPerformReload(int i) {
  if (!_appOpenAdUnits[size_t(i)]._reloadAfterCompletion) return;
  MainThreadHop([self = engine::Ref<AppOpenedAd>(this), i] {
    if (self) self->UnitReload(i);
  });
}

// Starts one request for a unit. A unit that is loading or on screen is left untouched, and the
// new callbacks are not stored; otherwise the old ad is destroyed first, so the unit has nothing
// to show until the answer comes.
void AppOpenedAd::UnitLoad(int i, bool reloadOnLoadFail, bool reloadAfterCompletion, AdCallback onAdRequested,
                           AdCallback onLoadSuccess, AdCallback onLoadFail, AdCallback onAdOpen, AdCallback onAdClose,
                           AdCallback onViewSuccess, AdCallback onViewFail) {
  auto& u = _appOpenAdUnits[size_t(i)];
  if (u.loading) return Debug::Log("App Open Ad at Index : " + std::to_string(i) + " is still waiting for its answer; no second request");
  if (u.onScreen) return Debug::Log("App Open Ad at Index : " + std::to_string(i) + " is on screen; it reloads after it closes");
  if (u._appOpenAd) {
    u._appOpenAd->Destroy();
    u._appOpenAd.reset();
  }
  u._reloadOnLoadFail = reloadOnLoadFail;
  u._reloadAfterCompletion = reloadAfterCompletion;
  u._onAdRequested = onAdRequested;
  u._onLoadSuccess = onLoadSuccess;
  u._onLoadFail = onLoadFail;
  u._onAdOpen = onAdOpen;
  u._onAdClose = onAdClose;
  u._onViewSuccess = onViewSuccess;
  u._onViewFail = onViewFail;
  if (!AdManager::Main) return Debug::LogWarning("No ads facade: the App Open ad is not requested");
  // Flag, number and timer are in place before the SDK call, so that OnLoaded finds them however
  // soon the answer comes.
  u.loading = true;
  uint64_t id = ++u.requestId;
  std::string unitId = engine::Application::isDevelopmentBuild() ? std::string(TEST_AD_ID) : u.AdUnitID;
  auto request = AdManager::Main->GenerateAdRequest(false, Combine(onAdRequested, List(&AdEvents::OnAdRequested)));
  u.loadTimeout = StartCoroutine(LoadTimeout(i, id));
  engine::Ref<AppOpenedAd> self(this);
  AppOpenAd::Load(unitId, request,
                  [self, i, id](std::shared_ptr<AppOpenAd> ad, std::optional<platform::ads::LoadAdError> error) {
                    MainThreadHop([self, i, id, ad, error] {
                      if (!self) {
                        if (ad) ad->Destroy();
                        return;
                      }
                      self->OnLoaded(i, id, ad, error);
                    });
                  });
}

engine::Routine AppOpenedAd::LoadTimeout(int i, uint64_t id) {
  engine::WaitForSecondsRealtime wait(_loadTimeoutSeconds);
  co_await wait;
  auto& u = _appOpenAdUnits[size_t(i)];
  if (u.requestId != id || !u.loading) co_return;
  // The routine drops its own handle first; otherwise OnLoaded would call StopCoroutine on the
  // routine it is running in.
  u.loadTimeout = {};
  platform::ads::LoadAdError e;
  e.code = platform::ads::kErrorCodeNetwork;
  e.message = "No answer within " + std::to_string(int(_loadTimeoutSeconds)) + " s";
  OnLoaded(i, id, nullptr, e);
}

// Accepts one answer per request. If request 3 times out, loading becomes false, and an ad that
// arrives later for 3 is destroyed; once request 4 has begun, the number no longer matches either.
void AppOpenedAd::OnLoaded(int i, uint64_t id, std::shared_ptr<AppOpenAd> ad,
                           std::optional<platform::ads::LoadAdError> error) {
  if (size_t(i) >= _appOpenAdUnits.size() || _appOpenAdUnits[size_t(i)].requestId != id ||
      !_appOpenAdUnits[size_t(i)].loading) {
    if (ad) ad->Destroy();
    return;
  }
  auto& u = _appOpenAdUnits[size_t(i)];
  u.loading = false;
  if (u.loadTimeout) StopCoroutine(u.loadTimeout);
  u.loadTimeout = {};
  if (!ad || error) {
    if (ad) ad->Destroy();
    Debug::LogWarning("Error Loading App Open Ad : " + (error ? error->GetMessage() : std::string("no ad")));
    // In automatic mode the flag is false: the unit is reset, and the wait comes from OwnerBackOff
    // through _onLoadFail.
    if (u._reloadOnLoadFail)
      UnitBackOff(i);
    else
      UnitReset(i);
    Broadcast(Combine(u._onLoadFail, List(&AdEvents::OnAdLoadFail)));
    return;
  }
  Debug::Log("App Open Ad Loaded : " + ad->GetResponseInfo().ToString());
  u._appOpenAd = ad;
  u.adSerial = id;
  Subscribe(i, *ad, id);
  UnitReset(i);
  Broadcast(Combine(u._onLoadSuccess, List(&AdEvents::OnAdLoadSuccess)));
  // A loaded ad is replaced by a fresh one four hours later.
  MainThreadHop([self = engine::Ref<AppOpenedAd>(this), i] {
    if (!self || !AdManager::Main) return;
    auto& unit = self->_appOpenAdUnits[size_t(i)];
    if (unit._adReloadRoutine) AdManager::Main->StopReloading(unit._adReloadRoutine);
    unit._adReloadRoutine = AdManager::Main->ReloadAd(kRefreshSeconds, self->Call([i](AppOpenedAd& o) { o.UnitReload(i); }),
                                                      self->Call([i](AppOpenedAd& o) { o.UnitReset(i); }));
  });
}

// Binds the ad's events to the unit by index and serial rather than by reference. An event is
// dropped if the component is gone, the unit now holds another ad, or it holds none; the handlers
// can therefore dereference u._appOpenAd.
void AppOpenedAd::Subscribe(int i, AppOpenAd& ad, uint64_t serial) {
  engine::Ref<AppOpenedAd> self(this);
  auto onMain = [self, i, serial](auto fn) {
    return [self, i, serial, fn](auto&&... args) {
      MainThreadHop([self, i, serial, fn, args...] {
        if (!self) return;
        auto& u = self->_appOpenAdUnits[size_t(i)];
        if (u.adSerial != serial || !u._appOpenAd) return;
        fn(*self.get(), i, u, args...);
      });
    };
  };
  ad.OnAdFullScreenContentFailed.Subscribe(onMain([](AppOpenedAd& o, int unit, AppOpenAdUnit& u, platform::ads::AdError e) {
    // UnitShow sets onScreen before Show, so a failure to open passes this test, while a second
    // end event for the same showing does not.
    if (!u.onScreen) return;
    u.onScreen = false;
    Debug::LogWarning("App open ad failed to open full screen content with error : " + e.GetMessage());
    Broadcast(Combine(u._onViewFail, List(&AdEvents::OnAdViewFail)));
    ToggleBanners(true);
    o.CheckAndPerformReload(unit);
  }));
  ad.OnAdFullScreenContentOpened.Subscribe(onMain([](AppOpenedAd&, int, AppOpenAdUnit& u) {
    Debug::Log("App open ad opened.");
    Broadcast(Combine(u._onAdOpen, List(&AdEvents::OnAdOpen)));
    ToggleBanners(false);
  }));
  ad.OnAdFullScreenContentClosed.Subscribe(onMain([](AppOpenedAd& o, int unit, AppOpenAdUnit& u) {
    if (!u.onScreen) return;
    // Clearing the flag before the broadcast matters in automatic mode: the close callback loads
    // again and may pick this very unit, which UnitLoad refuses while onScreen is set.
    u.onScreen = false;
    Debug::Log("App open ad closed.");
    Broadcast(Combine(u._onAdClose, List(&AdEvents::OnAdClose)));
    ToggleBanners(true);
    o.CheckAndPerformReload(unit);
  }));
  ad.OnAdImpressionRecorded.Subscribe(onMain([](AppOpenedAd&, int, AppOpenAdUnit& u) {
    Debug::Log("App open ad recorded an impression.");
    Broadcast(Combine(u._onViewSuccess, List(&AdEvents::OnAdViewSuccess)));
  }));
  ad.OnAdPaid.Subscribe(onMain([](AppOpenedAd&, int, AppOpenAdUnit& u, platform::ads::AdValue v) {
    Corvane::MMP::SolarEngineManager::trackAdmobAdAppOpenImpression(v, *u._appOpenAd);
  }));
}

void AppOpenedAd::ShowAppOpenAd(int adIndex) {
  if (!AllAds()) return;
  if (_appOpenAdUnits.empty()) return Debug::LogWarning("No App Open ad units are set");
  int i = adIndex < 0 ? _lastAdIndex : adIndex;
  // Unit 1 wins whenever it is ready, even over an explicit index: with units 0 and 1 both ready,
  // ShowAppOpenAd(0) shows unit 1. Otherwise a negative index means the automatic loader's last
  // pick.
  if (_appOpenAdUnits.size() > 1 && _appOpenAdUnits[1].IsAdAvailable()) i = 1;
  if (!ValidIndex(i)) return;
  Log("Showing App Open ad at index : ", i);
  UnitShow(i);
}

void AppOpenedAd::UnitShow(int i) {
  int sessions = engine::PlayerPrefs::GetInt(kSessionKey, 0);
  if (sessions < 2) return Debug::Log("Current Session Count Is Less than 2" + std::to_string(sessions));
  auto& u = _appOpenAdUnits[size_t(i)];
  if (!u.IsAdAvailable()) return Debug::LogWarning("App Open Ad Not Ready");
  // Never over another full-screen ad, whichever path asked for this one.
  if ((AdManager::Main && !AdManager::Main->CanShowAppOpenAd()) || onScreen())
    return Debug::LogWarning("App Open Ad not shown: another full-screen ad is on screen");
  u.onScreen = true;
  Debug::Log("Showing App Open Ad");
  ToggleBanners(false);
  u._appOpenAd->Show();
}

void AppOpenedAd::OnAppStateChanged(platform::ads::AppState state) {
  if (state != platform::ads::AppState::Foreground) return;
  if (!AdManager::Main || !AdManager::Main->CanShowAppOpenAd() || onScreen()) return;
  if (engine::SceneManager::GetActiveScene().buildIndex < 1) return;
  show_ads_appopen(-1);
  AdManager::Main->InterstitialTimerAdStart();
}

// Raises the loading overlay instead of the ad when there is one; the overlay's end then asks for
// the ad through FallbackAdsManager.
void AppOpenedAd::show_ads_appopen(int) {
  if (!AllAds()) return;
  if (_appOpenAdUnits.empty() || !_appOpenAdUnits[0].IsAdAvailable()) return;
  Debug::Log("here appopen loading active");
  auto* fallback = FallbackAdsManager::Instance.get();
  if (fallback && fallback->Ads_loading_screen_appOpen)
    fallback->Ads_loading_screen_appOpen->SetActive(true);
  else if (AdManager::Main)
    AdManager::Main->ShowAppopenAd(-1);  // no overlay in this scene: show at once
}

bool AppOpenedAd::IsAdAvailable(int adIndex) const {
  int i = adIndex < 0 ? _lastAdIndex : adIndex;
  return i >= 0 && size_t(i) < _appOpenAdUnits.size() && _appOpenAdUnits[size_t(i)].IsAdAvailable();
}

// A negative index covers all units. Without stopReloading, pending back-off and refresh timers
// stay alive and can load the units again.
void AppOpenedAd::DestroyAppOpenAd(int adIndex, bool stopReloading) {
  if (stopReloading) ResetReloadRequests();
  if (adIndex >= 0) {
    if (ValidIndex(adIndex)) UnitDestroy(adIndex, stopReloading);
    return;
  }
  for (size_t i = 0; i < _appOpenAdUnits.size(); ++i) UnitDestroy(int(i), stopReloading);
}

void AppOpenedAd::UnitDestroy(int i, bool stopReloading) {
  auto& u = _appOpenAdUnits[size_t(i)];
  if (u.loading) {
    u.loading = false;
    // The new number voids the open request: with 4 pending it becomes 5, and an ad that comes
    // back for 4 is destroyed in OnLoaded.
    ++u.requestId;
    if (u.loadTimeout) StopCoroutine(u.loadTimeout);
    u.loadTimeout = {};
  }
  if (u._appOpenAd) {
    u._appOpenAd->Destroy();
    u._appOpenAd.reset();
    u.adSerial = 0;
  }
  // The ad's own close event would now fail the check in Subscribe, so the close is reported from
  // here and the banners come back.
  if (u.onScreen) {
    Debug::LogWarning("App open ad was destroyed while on screen");
    u.onScreen = false;
    Broadcast(Combine(u._onAdClose, List(&AdEvents::OnAdClose)));
    ToggleBanners(true);
  }
  if (stopReloading) UnitReset(i);
}

void AppOpenedAd::Reflect(engine::TypeBuilder<AppOpenedAd>& t) {
  t.field<&AppOpenedAd::_appOpenAdUnits>()
      .field<&AppOpenedAd::_loadTimeoutSeconds>()
      .op<&AppOpenedAd::LoadAppOpenAdAuto>()
      .op<&AppOpenedAd::LoadAppOpenAdAtIndex>()
      .op<&AppOpenedAd::show_ads_appopen>()
      .op<&AppOpenedAd::ShowAppOpenAd>();
}


TL_REGISTER_TYPE(AppOpenedAd)

}  // namespace Vantoro::AdMob
