#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdCallbacks.h"
#include "ads/AdManager.h"
#include "ads/FullScreenAdUnit.h"
#include "platform/ads_sdk/AdError.h"
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Routine.h"

namespace Vantoro::AdMob {

// What tells the full-screen formats apart.
struct FullScreenFormatInfo {
  const char* name;      // in log lines: "Rewarded", "Interstitial", "Rewarded Interstitial"
  const char* testAdId;  // the SDK's sample unit id, used in development builds
  bool rewarded;
  // Rotation stops once the unit is chosen: the cursor moves on by one and
  // excluded units are skipped only at the next rotation.
  bool shortRotation;
  // Explicit loads and the already-loaded cases move the last chosen unit
  // even to an excluded one.
  bool lastIndexFollowsExcluded;
  // A successful load clears the unit's counter but leaves a pending retry.
  bool successKeepsRetry;
  bool loadedLogHasResponse;
  bool AdManager::*activeFlag;
  AdEvents AdManager::*events;
  // Paid events go to attribution (null: not reported).
  void (*trackPaid)(const platform::ads::AdValue&, const platform::ads::FullScreenAd&);
};

// The owner of one full-screen format: the units of the scene, rotation,
// retries with back-off at owner and unit level, shows, reload after show,
// and every SDK event to the callers and the facade's lists. SDK answers and
// events may arrive on any thread; each is moved to the main thread first and
// dropped there if its owner, unit or ad has gone since.
template <class SdkAd>
class FullScreenAdOwner : public engine::Component {
 public:
  using Unit = FullScreenAdUnit<SdkAd>;

  std::vector<Unit> _units;
  int _adIDIndex = 0;
  int _lastAdIndex = 0;
  int _adRequestsSent = 0;
  engine::Coroutine _adReloadRoutine;
  AdCallback _onAdRequested, _onLoadSuccess, _onLoadFail;
  // A request without an answer after this many real seconds counts as failed.
  float _loadTimeoutSeconds = 30.f;

  explicit FullScreenAdOwner(const FullScreenFormatInfo& info) : info_(info) {}

  int lastAdIndex() const { return _lastAdIndex; }
  int adIDIndex() const { return _adIDIndex; }
  int adRequestsSent() const { return _adRequestsSent; }
  const std::vector<Unit>& units() const { return _units; }
  bool reloadPending() const { return bool(_adReloadRoutine); }

  void Load(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail) {
    if (_units.empty()) return engine::Debug::LogWarning(std::string("No ") + info_.name + " ad units are set");
    if (adIndex < 0) return LoadAutomatic(std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    if (!ValidIndex(adIndex)) return;
    Log("Loading " + Name() + " Ad at Index : ", adIndex);
    Unit& u = _units[size_t(adIndex)];
    if (u.IsAdAvailable()) {
      Log(Name() + " Ad already loaded at Index : ", adIndex);
      if (!u.ExcludeFromAutoplay || info_.lastIndexFollowsExcluded) _lastAdIndex = adIndex;
      return;
    }
    if (!u.ExcludeFromAutoplay || info_.lastIndexFollowsExcluded) _lastAdIndex = adIndex;
    UnitLoad(adIndex, true, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
  }

  void Reload() { Load(-1, _onAdRequested, _onLoadSuccess, _onLoadFail); }

  void Show(int adIndex, bool reload, AdCallback onAdOpen, AdCallback onAdClose, AdCallback onViewSuccess,
            AdCallback onViewFail, AdCallback onRewardGranted) {
    if (_units.empty()) return engine::Debug::LogWarning(std::string("No ") + info_.name + " ad units are set");
    if (adIndex < 0) {
      if (!ValidIndex(_lastAdIndex)) return;
      Log("Showing " + Name() + " ad at index : ", _lastAdIndex);
      if (reload) {
        AdCallback again = OwnerCall([](FullScreenAdOwner& o) { o.Reload(); });
        onAdClose = Combine(std::move(onAdClose), again);
        onViewFail = Combine(std::move(onViewFail), again);
      }
      return UnitShow(_lastAdIndex, false, false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                      std::move(onViewFail), std::move(onRewardGranted));
    }
    if (!ValidIndex(adIndex)) return;
    Log("Showing " + Name() + " ad at index : ", adIndex);
    // Interstitials: an explicit show with reload also retries a failed reload.
    UnitShow(adIndex, reload, reload && !info_.rewarded, std::move(onAdOpen), std::move(onAdClose),
             std::move(onViewSuccess), std::move(onViewFail), std::move(onRewardGranted));
  }

  void Instant(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail,
               AdCallback onAdOpen, AdCallback onAdClose, AdCallback onViewSuccess, AdCallback onViewFail,
               AdCallback onRewardGranted) {
    if (adIndex < 0 || !ValidIndex(adIndex)) {
      engine::Debug::LogWarning(std::string("An instant ") + info_.name + " ad needs a unit index; " +
                                std::to_string(adIndex) + " is not one");
      if (AdManager::Main) AdManager::Main->BroadcastAdResult(onLoadFail);
      return;
    }
    Unit& u = _units[size_t(adIndex)];
    auto showNow = [adIndex, onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted](FullScreenAdOwner& o) {
      o.Log("Showing Instant " + o.Name() + " ad at index : ", adIndex);
      o.UnitShow(adIndex, false, false, onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted);
    };
    if (u.IsAdAvailable()) {
      Log(Name() + " Ad already loaded at Index : ", adIndex);
      showNow(*this);
      return;
    }
    Log("Loading Instant " + Name() + " Ad at Index : ", adIndex);
    UnitLoad(adIndex, false, std::move(onAdRequested), Combine(std::move(onLoadSuccess), OwnerCall(showNow)),
             std::move(onLoadFail));
  }

  bool IsAdAvailable(int adIndex) const {
    int i = adIndex < 0 ? _lastAdIndex : adIndex;
    return i >= 0 && size_t(i) < _units.size() && _units[size_t(i)].IsAdAvailable();
  }

  void DestroyAd(int adIndex, bool stopReloading) {
    if (stopReloading) ResetReloadRequests();
    if (adIndex >= 0) {
      if (ValidIndex(adIndex)) UnitDestroy(adIndex, stopReloading);
      return;
    }
    for (size_t i = 0; i < _units.size(); ++i) UnitDestroy(int(i), stopReloading);
  }

  void ResetReloadRequests() {
    _adRequestsSent = 0;
    StopLater(_adReloadRoutine);
    _adReloadRoutine = {};
  }

 protected:
  std::string Name() const { return info_.name; }

  void Log(const std::string& text, int index) const {
    engine::Debug::Log(text + std::to_string(index) + " with ID : " + _units[size_t(index)].AdUnitID);
  }

  bool ValidIndex(int i) const {
    if (i >= 0 && size_t(i) < _units.size()) return true;
    engine::Debug::LogWarning(std::string("No ") + info_.name + " ad unit at index " + std::to_string(i) + " (there are " +
                              std::to_string(_units.size()) + ")");
    return false;
  }

  // Runs `fn` on this owner if it still exists when the callback runs.
  template <class F>
  AdCallback OwnerCall(F fn) {
    engine::Ref<FullScreenAdOwner> self(this);
    return [self, fn] {
      if (self) fn(*self.get());
    };
  }

  AdCallback ListCall(engine::PersistentEvent<> AdEvents::*list) {
    return AdManager::Main ? AdManager::Main->EventList(list, info_.events) : AdCallback{};
  }

  void Broadcast(AdCallback fn) {
    if (AdManager::Main)
      AdManager::Main->BroadcastAdResult(std::move(fn));
    else if (fn)
      MainThreadHop(std::move(fn));
  }

  void SetActive(bool on) {
    if (AdManager::Main) AdManager::Main.get()->*info_.activeFlag = on;
  }
  bool Active() const { return AdManager::Main && AdManager::Main.get()->*info_.activeFlag; }

  static void StopLater(engine::Coroutine c) {
    if (!c) return;
    // A routine may be the one asking (the no-connection callback of a
    // retry), so it is stopped from the next frame.
    MainThreadHop([c] {
      if (AdManager::Main) AdManager::Main->StopReloading(c);
    });
  }

  // Rotation: the unit an automatic load takes; -1 when every unit is excluded.
  int AdIDIndex() {
    size_t n = _units.size();
    if (n == 0) return -1;
    size_t start = size_t(_adIDIndex) % n;
    int found = -1;
    for (size_t k = 0; k < n; ++k) {
      size_t i = (start + k) % n;
      if (!_units[i].ExcludeFromAutoplay) {
        found = int(i);
        break;
      }
    }
    if (found < 0) return -1;
    _lastAdIndex = found;
    _adIDIndex = int((size_t(found) + 1) % n);
    if (!info_.shortRotation)
      for (size_t k = 0; k < n && _units[size_t(_adIDIndex)].ExcludeFromAutoplay; ++k)
        _adIDIndex = int((size_t(_adIDIndex) + 1) % n);
    return found;
  }

  void LoadAutomatic(AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail) {
    if (size_t(_adIDIndex) >= _units.size()) _adIDIndex = 0;
    Log("Loading " + Name() + " Ad at Index : ", _adIDIndex);
    Unit& cur = _units[size_t(_adIDIndex)];
    if (cur.IsAdAvailable()) {
      Log(Name() + " Ad already loaded at Index : ", _adIDIndex);
      if (!cur.ExcludeFromAutoplay || info_.lastIndexFollowsExcluded) _lastAdIndex = _adIDIndex;
      return;
    }
    _onAdRequested = onAdRequested;
    _onLoadSuccess = onLoadSuccess;
    _onLoadFail = onLoadFail;
    int i = AdIDIndex();
    if (i < 0) return engine::Debug::LogWarning(std::string("Every ") + info_.name + " ad unit is excluded from autoplay");
    UnitLoad(i, false, std::move(onAdRequested),
             Combine(std::move(onLoadSuccess), OwnerCall([](FullScreenAdOwner& o) { o.ResetReloadRequests(); })),
             Combine(std::move(onLoadFail), OwnerCall([](FullScreenAdOwner& o) { o.OwnerBackOff(); })));
  }

  void OwnerBackOff() {
    if (!AdManager::Main) return;
    float delay = BackOffDelay(++_adRequestsSent);
    // One pending retry per owner, whatever asked for it.
    if (_adReloadRoutine) AdManager::Main->StopReloading(_adReloadRoutine);
    _adReloadRoutine = AdManager::Main->ReloadAd(delay, OwnerCall([](FullScreenAdOwner& o) { o.Reload(); }),
                                                 OwnerCall([](FullScreenAdOwner& o) { o.ResetReloadRequests(); }));
  }

  void UnitBackOff(int i) {
    if (!AdManager::Main) return;
    Unit& u = _units[size_t(i)];
    float delay = BackOffDelay(++u._adRequestsSent);
    if (u._adReloadRoutine) AdManager::Main->StopReloading(u._adReloadRoutine);
    u._adReloadRoutine = AdManager::Main->ReloadAd(delay, OwnerCall([i](FullScreenAdOwner& o) { o.UnitReload(i); }),
                                                   OwnerCall([i](FullScreenAdOwner& o) { o.UnitReset(i); }));
  }

  void UnitReset(int i) {
    Unit& u = _units[size_t(i)];
    u._adRequestsSent = 0;
    StopLater(u._adReloadRoutine);
    u._adReloadRoutine = {};
  }

  void UnitReload(int i) {
    Unit& u = _units[size_t(i)];
    UnitLoad(i, u._reloadOnLoadFail, u._onAdRequested, u._onLoadSuccess, u._onLoadFail);
  }

  void UnitCheckAndPerformReload(int i) {
    if (!_units[size_t(i)]._reloadAfterCompletion) return;
    MainThreadHop([self = engine::Ref<FullScreenAdOwner>(this), i] {
      if (self && size_t(i) < self->_units.size()) self->UnitReload(i);
    });
  }

  std::string UnitId(const Unit& u) const {
    return engine::Application::isDevelopmentBuild() ? std::string(info_.testAdId) : u.AdUnitID;
  }

  void UnitLoad(int i, bool reload, AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail) {
    Unit& u = _units[size_t(i)];
    if (u.loading) {
      engine::Debug::Log(Name() + " Ad at Index : " + std::to_string(i) +
                         " is still waiting for its answer; no second request");
      return;
    }
    if (u.onScreen) {
      engine::Debug::Log(Name() + " Ad at Index : " + std::to_string(i) + " is on screen; it reloads after it closes");
      return;
    }
    if (u._ad) {
      u._ad->Destroy();
      u._ad.reset();
    }
    u._onAdRequested = onAdRequested;
    u._onLoadSuccess = onLoadSuccess;
    u._onLoadFail = onLoadFail;
    u.loading = true;
    uint64_t id = ++u.requestId;
    if (!AdManager::Main) {
      u.loading = false;
      return engine::Debug::LogWarning("No ads facade: the " + Name() + " ad is not requested");
    }
    auto request = AdManager::Main->GenerateAdRequest(
        false, Combine(std::move(onAdRequested), ListCall(&AdEvents::OnAdRequested)));
    u.loadTimeout = StartCoroutine(LoadTimeout(i, id, reload, onLoadSuccess, onLoadFail));
    engine::Ref<FullScreenAdOwner> self(this);
    SdkAd::Load(UnitId(u), request,
                [self, i, id, reload, onLoadSuccess, onLoadFail](std::shared_ptr<SdkAd> ad,
                                                                 std::optional<platform::ads::LoadAdError> error) {
                  MainThreadHop([self, i, id, reload, onLoadSuccess, onLoadFail, ad, error] {
                    if (!self) {
                      if (ad) ad->Destroy();
                      return;
                    }
                    self->OnLoaded(i, id, reload, ad, error, onLoadSuccess, onLoadFail);
                  });
                });
  }

  engine::Routine LoadTimeout(int i, uint64_t id, bool reload, AdCallback onLoadSuccess, AdCallback onLoadFail) {
    engine::WaitForSecondsRealtime wait(_loadTimeoutSeconds);
    co_await wait;
    if (size_t(i) >= _units.size() || _units[size_t(i)].requestId != id || !_units[size_t(i)].loading) co_return;
    platform::ads::LoadAdError e;
    e.code = platform::ads::kErrorCodeNetwork;
    e.message = "No answer within " + std::to_string(int(_loadTimeoutSeconds)) + " s";
    _units[size_t(i)].loadTimeout = {};
    OnLoaded(i, id, reload, nullptr, e, onLoadSuccess, onLoadFail);
  }

  void OnLoaded(int i, uint64_t id, bool reload, std::shared_ptr<SdkAd> ad,
                std::optional<platform::ads::LoadAdError> error, AdCallback onLoadSuccess, AdCallback onLoadFail) {
    if (size_t(i) >= _units.size() || _units[size_t(i)].requestId != id) {
      if (ad) ad->Destroy();  // an answer nobody waits for any more
      return;
    }
    Unit& u = _units[size_t(i)];
    if (!u.loading) {
      if (ad) ad->Destroy();
      return;
    }
    u.loading = false;
    if (u.loadTimeout) StopCoroutine(u.loadTimeout);
    u.loadTimeout = {};
    if (!ad || error) {
      if (ad) ad->Destroy();
      engine::Debug::LogWarning("Error Loading " + Name() + " Ad : " + (error ? error->GetMessage() : "no ad"));
      u._reloadOnLoadFail = reload;
      if (reload)
        UnitBackOff(i);
      else
        UnitReset(i);
      u._onLoadFail = onLoadFail;
      Broadcast(Combine(onLoadFail, ListCall(&AdEvents::OnAdLoadFail)));
      return;
    }
    if (info_.loadedLogHasResponse)
      engine::Debug::Log(Name() + " Ad Loaded : " + ad->GetResponseInfo().ToString());
    else
      engine::Debug::Log(Name() + " ad Loaded.");
    u._ad = ad;
    u.adSerial = id;
    Subscribe(i, *ad, id);
    if (info_.successKeepsRetry)
      u._adRequestsSent = 0;
    else
      UnitReset(i);
    u._onLoadSuccess = onLoadSuccess;
    Broadcast(Combine(onLoadSuccess, ListCall(&AdEvents::OnAdLoadSuccess)));
  }

  // The ad's events, once per ad object; each handler finds the unit's show
  // callbacks of the moment.
  void Subscribe(int i, SdkAd& ad, uint64_t serial) {
    engine::Ref<FullScreenAdOwner> self(this);
    auto onMain = [self, i, serial](auto fn) {
      return [self, i, serial, fn](auto&&... args) {
        MainThreadHop([self, i, serial, fn, args...] {
          if (!self || size_t(i) >= self->_units.size()) return;
          Unit& u = self->_units[size_t(i)];
          if (u.adSerial != serial || !u._ad) return;
          fn(*self.get(), i, u, args...);
        });
      };
    };
    ad.OnAdFullScreenContentOpened.Subscribe(onMain([](FullScreenAdOwner& o, int, Unit& u) {
      engine::Debug::Log(o.Name() + " ad opened.");
      o.Broadcast(Combine(u.onAdOpen, o.ListCall(&AdEvents::OnAdOpen)));
      o.SetActive(true);
    }));
    ad.OnAdFullScreenContentClosed.Subscribe(onMain([](FullScreenAdOwner& o, int unit, Unit& u) {
      if (!u.onScreen) return;
      engine::Debug::Log(o.Name() + " ad closed.");
      u.onScreen = false;
      o.Broadcast(Combine(u.onAdClose, o.ListCall(&AdEvents::OnAdClose)));
      o.SetActive(false);
      o.UnitCheckAndPerformReload(unit);
    }));
    ad.OnAdFullScreenContentFailed.Subscribe(onMain([](FullScreenAdOwner& o, int unit, Unit& u, platform::ads::AdError e) {
      if (!u.onScreen) return;
      engine::Debug::LogWarning(o.Name() + " ad Failed to Show. " + e.GetMessage());
      u.onScreen = false;
      o.Broadcast(Combine(u.onViewFail, o.ListCall(&AdEvents::OnAdViewFail)));
      o.SetActive(false);
      o.UnitCheckAndPerformReload(unit);
    }));
    ad.OnAdImpressionRecorded.Subscribe(onMain([](FullScreenAdOwner& o, int, Unit& u) {
      engine::Debug::Log(o.Name() + " ad recorded an impression.");
      o.Broadcast(Combine(u.onViewSuccess, o.ListCall(&AdEvents::OnAdViewSuccess)));
    }));
    if (info_.trackPaid) {
      auto track = info_.trackPaid;
      ad.OnAdPaid.Subscribe(onMain([track](FullScreenAdOwner&, int, Unit& u, platform::ads::AdValue v) {
        track(v, *u._ad);
      }));
    }
  }

  void UnitShow(int i, bool reload, bool forceReload, AdCallback onAdOpen, AdCallback onAdClose,
                AdCallback onViewSuccess, AdCallback onViewFail, AdCallback onRewardGranted) {
    Unit& u = _units[size_t(i)];
    u._reloadAfterCompletion = reload;
    if (forceReload) u._reloadOnLoadFail = true;
    if (!u.IsAdAvailable()) return engine::Debug::LogWarning(Name() + " Ad Not Ready");
    // A second request before the first ad covers the screen (a double tap)
    // would pay its reward twice.
    if (Active()) return engine::Debug::LogWarning(Name() + " Ad already on screen; the request is refused");
    u.onAdOpen = std::move(onAdOpen);
    u.onAdClose = std::move(onAdClose);
    u.onViewSuccess = std::move(onViewSuccess);
    u.onViewFail = std::move(onViewFail);
    u.onRewardGranted = std::move(onRewardGranted);
    u.onScreen = true;
    engine::Debug::Log("Showing " + Name() + " Ad");
    SetActive(true);
    if constexpr (requires(SdkAd& a) { a.Show(std::function<void(platform::ads::Reward)>()); }) {
      // The reward belongs to this show, whenever the SDK reports it (before
      // or after the close) and whatever the unit does meanwhile; it is paid once.
      AdCallback reward = Combine(u.onRewardGranted, ListCall(&AdEvents::OnRewardGranted));
      auto paid = std::make_shared<bool>(false);
      u._ad->Show([reward, paid](platform::ads::Reward r) {
        MainThreadHop([reward, paid, r] {
          if (*paid) return;
          *paid = true;
          std::string amount = std::to_string(r.amount);
          amount.erase(amount.find_last_not_of('0') + 1);
          if (!amount.empty() && amount.back() == '.') amount.pop_back();
          engine::Debug::Log("Reward " + r.type + " Granted : " + amount);
          if (AdManager::Main)
            AdManager::Main->BroadcastAdResult(reward);
          else
            MainThreadHop(reward);
        });
      });
    } else {
      u._ad->Show();
    }
  }

  void UnitDestroy(int i, bool stopReloading) {
    Unit& u = _units[size_t(i)];
    if (u.loading) {
      u.loading = false;
      ++u.requestId;
      if (u.loadTimeout) StopCoroutine(u.loadTimeout);
      u.loadTimeout = {};
    }
    if (u._ad) {
      u._ad->Destroy();
      u._ad.reset();
      u.adSerial = 0;
    }
    if (u.onScreen) {
      // The SDK raises nothing more for a destroyed ad: close it for the
      // callers, so nothing waits for ever.
      engine::Debug::LogWarning(Name() + " ad was destroyed while on screen");
      u.onScreen = false;
      SetActive(false);
      Broadcast(Combine(u.onAdClose, ListCall(&AdEvents::OnAdClose)));
    }
    if (stopReloading) UnitReset(i);
  }

  const FullScreenFormatInfo& info_;
};

}  // namespace Vantoro::AdMob
