#include "ads/AdManager.h"

#include "ads/AdMobInitialization.h"
#include "ads/AppOpenedAd.h"
#include "ads/BannerAd.h"
#include "ads/InterstitialRewardedAd.h"
#include "ads/InterstitiallAd.h"
#include "ads/RewardeddAd.h"
#include "platform/ads_sdk/ConsentInformation.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/SystemInfo.h"
#include "services/ConnectionDetector.h"
#include "services/FirebaseManager.h"

namespace Vantoro::AdMob {
using engine::Debug;
using Networking::ConnectionDetector;
using Firebase::FirebaseManager;

namespace {
// Remote switches read without ever failing: before remote configuration is
// ready, or when its service is missing, the safe default is used.
bool RemoteBool(const std::string& key, bool fallback = false) {
  bool v = fallback;
  // On a failed read the fallback is returned rather than v, so nothing depends on what TryGetBool
  // left in v.
  if (!FirebaseManager::Main || !FirebaseManager::Main->TryGetBool(key, v)) return fallback;
  return v;
}
int64_t RemoteLong(const std::string& key, int64_t fallback = 0) {
  int64_t v = fallback;
  if (!FirebaseManager::Main || !FirebaseManager::Main->TryGetLong(key, v)) return fallback;
  return v;
}
// With no detector in the scene this counts as offline, so CanShowAd stays false.
bool Online() { return ConnectionDetector::Main && ConnectionDetector::Main->Available(); }
}  // namespace

// Both halves are needed: StartUp sets _initialized once, while the connection can come and go, so
// the answer may change from frame to frame.
bool AdManager::CanShowAd() const { return Online() && _initialized; }

// One raised flag among the three other full-screen formats is enough to refuse; banners have no
// say.
bool AdManager::CanShowAppOpenAd() const {
  return !RewardedAdActive && !InterstitialAdActive && !RewardedInterstitialAdActive;
}

// Without a rewarded component the answer is 0, which looks the same as a real index 0.
int AdManager::LastRewardedAdIndex() const { return _rewardeddAd ? _rewardeddAd->lastAdIndex() : 0; }
// Read from remote configuration at each call. Until a value can be read, this gives 0 and the two
// switches below give false, which leaves the interstitial timer off and makes ShowAppopenAd do
// nothing.
int64_t AdManager::InterstitialTime() const { return RemoteLong("Interstitial_time"); }
bool AdManager::InterstitialTimeControl() const { return RemoteBool("Interstitial_timer_toggle"); }
bool AdManager::AllAds() const { return RemoteBool("AllAds"); }

void AdManager::Awake() {
  // The first instance keeps Main. A later one, such as the copy in a reloaded scene, marks itself
  // and returns before it looks up any owner or asks to outlive the scene.
  if (Main && Main.get() != this) {
    duplicate_ = true;
    engine::Object::Destroy(gameObject());
    return;
  }
  Main = this;
  _bannerAd = GetComponentInChildren<BannerAd>(true);
  _interstitiallAd = GetComponentInChildren<InterstitiallAd>(true);
  _appOpenedAd = GetComponentInChildren<AppOpenedAd>(true);
  _interstitialRewardedAd = GetComponentInChildren<InterstitialRewardedAd>(true);
  _rewardeddAd = GetComponentInChildren<RewardeddAd>(true);
  _adMobInit = GetComponentInChildren<AdMobInitialization>(true);
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AdManager::OnDestroy() {
  // The test matters when a duplicate is destroyed: it must not clear the Main that belongs to the
  // surviving instance.
  if (Main.get() == this) Main = nullptr;
}

void AdManager::Start() {
  // A duplicate can still get here after asking for its own destruction; the flag keeps it from
  // running a second StartUp.
  if (!duplicate_) StartCoroutine(StartUp());
}

engine::Routine AdManager::StartUp() {
  // Ending here leaves _initialized false, so CanShowAd goes on refusing ads. The minimum itself
  // passes: with 2048 required, a device with 2047 MB is turned away and one with 2048 goes on.
  if (engine::SystemInfo::systemMemorySize() < _minimumRamRequired) {
    Debug::LogWarning("Ads stay off: the device has " + std::to_string(engine::SystemInfo::systemMemorySize()) +
                      " MB, ads need " + std::to_string(_minimumRamRequired) + " MB");
    co_return;
  }
  // Set before Init, so that ad events come in on the main thread, where the event lists must be
  // invoked.
  platform::ads::MobileAds::SetRaiseAdEventsOnMainThread(true);
  if (timerOnStart) InterstitialTimerAdStart();
  // The four conditions are built once and awaited inside the loop below; connected and
  // stillConnected are used again on every pass.
  engine::WaitUntil connected([] { return Online(); });
  engine::WaitWhile stillConnected([] { return Online(); });
  // A missing initialisation component counts as concluded, so the test itself cannot dereference
  // null.
  engine::WaitUntil consentConcluded([this] { return !_adMobInit || _adMobInit->_gdprConcluded; });
  engine::WaitUntil initialised([this] { return _initialized; });
  for (;;) {
    co_await connected;
    // Skipped after a reconnect once the SDK is up; such a pass goes straight to the queue.
    if (!_initialized) {
      if (!_adMobInit) {
        Debug::LogWarning("The ads facade has no initialisation component among its children; ads stay off");
        co_return;
      }
      // The SDK may call back long after this point, so the callback holds a Ref and does nothing
      // if the facade has gone.
      engine::Ref<AdManager> self(this);
      _adMobInit->Init([self] {
        if (self) self->_initialized = true;
      });
      // The SDK may have finished before the connection came: its callback
      // has run already and would never run again.
      if (_adMobInit->sdkInitialized()) _initialized = true;
      // Consent comes first, and its result is copied into the facade before the wait for the SDK,
      // so _gdprConcluded can already be true while _initialized is still false.
      co_await consentConcluded;
      _gdprConcluded = _adMobInit->_gdprConcluded;
      // The queue must not be drained earlier: CanShowAd would still be false and each replayed
      // load would only put itself back.
      co_await initialised;
    }
    // Replays in the order of arrival, with a pause after each entry, the last included. Three
    // entries and a delay of 2 seconds run at 0, 2 and 4, and the loop ends at 6.
    while (!_adLoadRequests.empty()) {
      // Taken out of the queue before it runs, because a call that finds the connection lost again
      // appends a new entry to this same queue.
      AdCallback next = std::move(_adLoadRequests.front());
      _adLoadRequests.pop_front();
      // An entry may be empty, since ReloadAfter queues its method without testing it.
      if (next) next();
      engine::WaitForSeconds gap(_loadRequestsDelay);
      co_await gap;
    }
    // Holds the loop while online; without this wait it would keep going round with nothing to do.
    // A lost connection sends it back to the top to wait for the next one.
    co_await stillConnected;
  }
}

// Null when Awake found no such child, and the same goes for the five getters below, so callers
// have to test the result.
AdMobInitialization* AdManager::adMobInit() const { return _adMobInit.get(); }
RewardeddAd* AdManager::rewardedOwner() const { return _rewardeddAd.get(); }
InterstitiallAd* AdManager::interstitialOwner() const { return _interstitiallAd.get(); }
InterstitialRewardedAd* AdManager::rewardedInterstitialOwner() const { return _interstitialRewardedAd.get(); }
AppOpenedAd* AdManager::appOpenOwner() const { return _appOpenedAd.get(); }
BannerAd* AdManager::bannerOwner() const { return _bannerAd.get(); }

// Each queued call replays itself through the facade, so a replay that still
// finds ads unavailable goes back into the queue.
void AdManager::LoadInterstitialAd(int adIndex, AdCallback a, AdCallback b, AdCallback c) {
  // Without an owner the request is dropped rather than queued, since a replay would find nothing
  // to load it either.
  if (!_interstitiallAd) return;
  // The entry keeps its own copies of the index and callbacks, so the caller need not stay alive
  // for the replay beyond what those callbacks themselves use.
  if (!CanShowAd())
    return _adLoadRequests.push_back([self = engine::Ref<AdManager>(this), adIndex, a, b, c] {
      if (self) self->LoadInterstitialAd(adIndex, a, b, c);
    });
  _interstitiallAd->LoadInterstititalAd(adIndex, a, b, c);
}

void AdManager::LoadRewardedInterstitialAd(int adIndex, AdCallback a, AdCallback b, AdCallback c) {
  if (!_interstitialRewardedAd) return;
  if (!CanShowAd())
    return _adLoadRequests.push_back([self = engine::Ref<AdManager>(this), adIndex, a, b, c] {
      if (self) self->LoadRewardedInterstitialAd(adIndex, a, b, c);
    });
  _interstitialRewardedAd->LoadRewardedInterstitialAd(adIndex, a, b, c);
}

void AdManager::LoadRewardedAd(int adIndex, AdCallback a, AdCallback b, AdCallback c) {
  if (!_rewardeddAd) return;
  if (!CanShowAd())
    return _adLoadRequests.push_back([self = engine::Ref<AdManager>(this), adIndex, a, b, c] {
      if (self) self->LoadRewardedAd(adIndex, a, b, c);
    });
  _rewardeddAd->LoadRewardedAd(adIndex, a, b, c);
}

// The reload choice travels with the queued entry, so a replay loads with the same setting as the
// first call.
void AdManager::LoadAppOpenAd(int adIndex, bool reload, AdCallback onAdRequested, AdCallback onLoadSuccess,
                              AdCallback onLoadFail, AdCallback onAdOpen, AdCallback onAdClose,
                              AdCallback onViewSuccess, AdCallback onViewFail) {
  if (!_appOpenedAd) return;
  if (!CanShowAd())
    return _adLoadRequests.push_back([self = engine::Ref<AdManager>(this), adIndex, reload, onAdRequested,
                                      onLoadSuccess, onLoadFail, onAdOpen, onAdClose, onViewSuccess, onViewFail] {
      if (self)
        self->LoadAppOpenAd(adIndex, reload, onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose,
                            onViewSuccess, onViewFail);
    });
  _appOpenedAd->LoadAppOpenAd(adIndex, reload, onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose,
                              onViewSuccess, onViewFail);
}

// Showing a banner goes through the owner's LoadBannerAd, so this call is queued like a load and
// not dropped like the full-screen displays.
void AdManager::DisplayBannerAd(int adIndex, AdCallback a, AdCallback b, AdCallback c, AdCallback d) {
  if (!_bannerAd) return;
  if (!CanShowAd())
    return _adLoadRequests.push_back([self = engine::Ref<AdManager>(this), adIndex, a, b, c, d] {
      if (self) self->DisplayBannerAd(adIndex, a, b, c, d);
    });
  _bannerAd->LoadBannerAd(adIndex, a, b, c, d);
}

// Unlike DisplayBannerAd, a call made while ads are unavailable is lost and runs none of its
// callbacks.
void AdManager::CollapsibleBannerAd(int adIndex, AdCallback a, AdCallback b, AdCallback c, AdCallback d) {
  if (CanShowAd() && _bannerAd) _bannerAd->CollapsibleBannerAd(adIndex, a, b, c, d);
}

// Queued rather than dropped to keep its place behind earlier calls: a display and then a removal,
// both made offline, are replayed in that order, so the banner does not stay up.
void AdManager::DestroyBannerAd(int adIndex, bool stopReloading) {
  if (!_bannerAd) return;
  if (!CanShowAd())
    return _adLoadRequests.push_back([self = engine::Ref<AdManager>(this), adIndex, stopReloading] {
      if (self) self->DestroyBannerAd(adIndex, stopReloading);
    });
  _bannerAd->DestroyBannerAd(adIndex, stopReloading);
}

// Acts at once, without a CanShowAd test or the queue, so a banner can be hidden while the
// connection is down.
void AdManager::ToggleBannerAd(int adIndex, bool show) {
  if (_bannerAd) _bannerAd->ToggleBannerAd(adIndex, show);
}

void AdManager::SetBannerAdPosition(int adIndex, platform::ads::AdPosition adPosition) {
  if (_bannerAd) _bannerAd->SetBannerAdPosition(adIndex, adPosition);
}

void AdManager::DisplayInterstitialAd(int adIndex, bool reload, AdCallback onAdOpen, AdCallback onAdClose,
                                      AdCallback onViewSuccess, AdCallback onViewFail) {
  // While the timer runs the call ends here, before OnAdCalled, so listeners hear only of requests
  // that the timer let through.
  if (!_interstitiallAd || !InterstitialTimerAdShouldShow) return;
  // Closes the gate at once when the timer is switched on, so a second call cannot slip in before
  // the first ad closes.
  InterstitialTimerAdStart();
  InterstitialAdEvents.OnAdCalled.Invoke();
  if (!CanShowAd()) return;
  engine::Ref<AdManager> self(this);
  // The timer starts again on close, so time spent in the ad does not count. With a wait of 30
  // seconds, an ad called at 0 and closed at 20 allows the next one at 50. The caller's own close
  // callback runs first.
  _interstitiallAd->ShowInterstitialAd(adIndex, reload, std::move(onAdOpen),
                                       Combine(std::move(onAdClose),
                                               [self] {
                                                 if (self) self->InterstitialTimerAdStart();
                                               }),
                                       std::move(onViewSuccess), std::move(onViewFail));
}

void AdManager::DisplayRewardedAd(int adIndex, bool reload, AdCallback onAdOpen, AdCallback onAdClose,
                                  AdCallback onViewSuccess, AdCallback onViewFail, AdCallback onRewardGranted) {
  if (!_rewardeddAd) return;
  RewardedAdEvents.OnAdCalled.Invoke();
  // A refusal raises only _onAdNotAvailable; the callbacks passed in, onViewFail included, do not
  // run.
  if (!CanShowAd() || !_rewardeddAd->IsAdAvailable(adIndex)) return _onAdNotAvailable.Invoke();
  // An ad that was available can still fail to show, so that path also ends in _onAdNotAvailable,
  // after the caller's onViewFail.
  _rewardeddAd->ShowRewardedAd(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                               Combine(std::move(onViewFail), NotAvailableCall()), std::move(onRewardGranted));
}

void AdManager::DisplayRewardedInterstitialAd(int adIndex, bool reload, AdCallback onAdOpen, AdCallback onAdClose,
                                              AdCallback onViewSuccess, AdCallback onViewFail,
                                              AdCallback onRewardGranted) {
  if (!_interstitialRewardedAd) return;
  RewardedInterstitialAdEvents.OnAdCalled.Invoke();
  // Follows the same order as DisplayRewardedAd: announce the call, then test, then show.
  if (!CanShowAd() || !_interstitialRewardedAd->IsAdAvailable(adIndex)) return _onAdNotAvailable.Invoke();
  _interstitialRewardedAd->ShowRewardedInterstitialAd(adIndex, reload, std::move(onAdOpen), std::move(onAdClose),
                                                      std::move(onViewSuccess),
                                                      Combine(std::move(onViewFail), NotAvailableCall()),
                                                      std::move(onRewardGranted));
}

namespace {
// Callbacks that invoke one of the facade's own scene-data lists later.
AdCallback Raise(engine::Ref<AdManager> self, engine::PersistentEvent<> AdManager::*list) {
  // The member pointer is applied only when the callback runs, and only if the facade still
  // exists.
  return [self, list] {
    if (self) (self.get()->*list).Invoke();
  };
}
}  // namespace

void AdManager::InstantInterstitialAd(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess,
                                      AdCallback onLoadFail, AdCallback onAdOpen, AdCallback onAdClose,
                                      AdCallback onViewSuccess, AdCallback onViewFail) {
  if (!_interstitiallAd) return;
  InterstitialAdEvents.OnAdCalled.Invoke();
  if (!CanShowAd()) return;
  // From here on the attempt must end in _onInstantAdFinished. It is therefore joined to a failed
  // load, a failed show and the close; a path without it would leave whatever the loading event
  // began in the scene unfinished.
  _onInstantAdLoading.Invoke();
  engine::Ref<AdManager> self(this);
  auto finished = Raise(self, &AdManager::_onInstantAdFinished);
  _interstitiallAd->InstantInterstitial(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                        Combine(std::move(onLoadFail), finished), std::move(onAdOpen),
                                        Combine(std::move(onAdClose), finished), std::move(onViewSuccess),
                                        Combine(std::move(onViewFail), finished));
}

void AdManager::InstantRewardedAd(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess,
                                  AdCallback onLoadFail, AdCallback onAdOpen, AdCallback onAdClose,
                                  AdCallback onViewSuccess, AdCallback onViewFail, AdCallback onRewardGranted) {
  if (!_rewardeddAd) return;
  RewardedAdEvents.OnAdCalled.Invoke();
  // Refused before _onInstantAdLoading, so there is no loading state to end and _onAdNotAvailable
  // is enough.
  if (!CanShowAd()) return _onAdNotAvailable.Invoke();
  _onInstantAdLoading.Invoke();
  engine::Ref<AdManager> self(this);
  auto finished = Raise(self, &AdManager::_onInstantAdFinished);
  auto notAvailable = Raise(self, &AdManager::_onAdNotAvailable);
  // Both failures run the caller's callback, then finished, then notAvailable, so the loading
  // state has ended before the scene is told there is no ad. A normal close runs only finished.
  // The two helpers are copied, not moved, because several callbacks share them.
  _rewardeddAd->InstantRewarded(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                Combine(std::move(onLoadFail), finished, notAvailable), std::move(onAdOpen),
                                Combine(std::move(onAdClose), finished), std::move(onViewSuccess),
                                Combine(std::move(onViewFail), finished, notAvailable), std::move(onRewardGranted));
}

void AdManager::InstantRewardedInterstitialAd(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess,
                                              AdCallback onLoadFail, AdCallback onAdOpen, AdCallback onAdClose,
                                              AdCallback onViewSuccess, AdCallback onViewFail,
                                              AdCallback onRewardGranted) {
  if (!_interstitialRewardedAd) return;
  RewardedInterstitialAdEvents.OnAdCalled.Invoke();
  if (!CanShowAd()) return;
  _onInstantAdLoading.Invoke();
  engine::Ref<AdManager> self(this);
  auto finished = Raise(self, &AdManager::_onInstantAdFinished);
  auto notAvailable = Raise(self, &AdManager::_onAdNotAvailable);
  // Wired as in InstantRewardedAd: either failure ends the loading state and then reports that no
  // ad is available, while a close only ends it.
  _interstitialRewardedAd->InstantRewardedInterstitial(
      adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
      Combine(std::move(onLoadFail), finished, notAvailable), std::move(onAdOpen),
      Combine(std::move(onAdClose), finished), std::move(onViewSuccess),
      Combine(std::move(onViewFail), finished, notAvailable), std::move(onRewardGranted));
}

void AdManager::ShowAppopenAd(int adIndex) {
  // The remote AllAds switch is off until it can be read, so no app open ad goes through here
  // before then.
  if (!AllAds() || !_appOpenedAd || !CanShowAd()) return;
  _appOpenedAd->ShowAppOpenAd(adIndex);
  // Restarts the interstitial wait, so that with the timer on an interstitial cannot follow
  // straight after this ad.
  InterstitialTimerAdStart();
}

// A missing owner counts as not available, here and in the three queries below. None of them tests
// CanShowAd, so true does not promise that a display call will go through.
bool AdManager::IsInterstitialAvailable(int i) const { return _interstitiallAd && _interstitiallAd->IsAdAvailable(i); }
bool AdManager::IsRewardedInterstitialAvailable(int i) const {
  return _interstitialRewardedAd && _interstitialRewardedAd->IsAdAvailable(i);
}
bool AdManager::IsRewardedAvailable(int i) const { return _rewardeddAd && _rewardeddAd->IsAdAvailable(i); }
bool AdManager::IsAppOpenAvailable(int i) const { return _appOpenedAd && _appOpenedAd->IsAdAvailable(i); }

// Closes the gate and starts the full wait again. The old routine has to be stopped first, or it
// would open the gate at its own earlier time: started at 0 and again at 20 with a wait of 30, it
// would open at 30 instead of 50.
void AdManager::InterstitialTimerAdStart() {
  if (InterstitialTimeControl()) {
    InterstitialTimerAdShouldShow = false;
    if (InterstialAdRoutine) StopCoroutine(InterstialAdRoutine);
    InterstialAdRoutine = StartCoroutine(GameplayAdTimerCheckRoutine());
  } else {
    // With the timer switched off interstitials are free at once. A wait still running is left
    // alone, as all it can do to the gate is open it.
    InterstitialTimerAdShouldShow = true;
  }
}

engine::Routine AdManager::GameplayAdTimerCheckRoutine() {
  // The length is read as the wait begins, so a remote change applies from the next restart.
  engine::WaitForSeconds gap{float(InterstitialTime())};
  co_await gap;
  InterstitialTimerAdShouldShow = true;
  co_await engine::NextFrame{};
  // The handle is dropped a frame after the gate opens; until then a restart can still stop this
  // routine through it.
  InterstialAdRoutine = {};
}

void AdManager::BroadcastAdResult(AdCallback adEvent) {
  if (adEvent) MainThreadHop(std::move(adEvent));
}

platform::ads::AdRequest AdManager::GenerateAdRequest(bool collapsible, AdCallback adRequestEvent) {
  // The event is posted for the next frame, not run here, so the caller has its request back
  // before listeners hear of it.
  BroadcastAdResult(std::move(adRequestEvent));
  platform::ads::AdRequest request;
  if (collapsible) request.AddExtra("collapsible", "bottom");
  // A player who declined consent gets non-personalised ads only.
  if (platform::ads::consent::ConsentInformation::StoredChoice() == false) request.AddExtra("npa", "1");
  return request;
}

// The caller keeps the returned handle to be able to cancel the wait through StopReloading.
engine::Coroutine AdManager::ReloadAd(float reloadDelay, AdCallback reloadMethod, AdCallback noConnectionCallback) {
  return StartCoroutine(ReloadAfter(reloadDelay, std::move(reloadMethod), std::move(noConnectionCallback)));
}

engine::Routine AdManager::ReloadAfter(float delay, AdCallback reloadMethod, AdCallback noConnectionCallback) {
  engine::WaitForSeconds wait(delay);
  co_await wait;
  // Tested after the delay, not before, since the connection may have changed in the meantime.
  if (CanShowAd()) {
    if (reloadMethod) reloadMethod();
  } else {
    // Hands the reload over to StartUp, which runs it after the connection returns.
    // noConnectionCallback therefore means postponed, not given up.
    _adLoadRequests.push_back(reloadMethod);
    if (noConnectionCallback) noConnectionCallback();
  }
}

void AdManager::StopReloading(engine::Coroutine reloadRoutine) {
  // Cancels only a reload that is still waiting out its delay; one that has already moved into the
  // queue is not removed from it.
  if (reloadRoutine) StopCoroutine(reloadRoutine);
}

AdCallback AdManager::NotAvailableCall() {
  engine::Ref<AdManager> self(this);
  return [self] {
    if (self) self->_onAdNotAvailable.Invoke();
  };
}

// Two member pointers pick the list: format selects the AdEvents of one ad format, list the event
// inside it. For example, OnAdOpen with RewardedAdEvents invokes RewardedAdEvents.OnAdOpen.
AdCallback AdManager::EventList(engine::PersistentEvent<> AdEvents::*list, AdEvents AdManager::*format) {
  engine::Ref<AdManager> self(this);
  return [self, list, format] {
    if (self) ((self.get()->*format).*list).Invoke();
  };
}

void AdManager::Reflect(engine::TypeBuilder<AdManager>& t) {
  t.field<&AdManager::_minimumRamRequired>()
      .field<&AdManager::_loadRequestsDelay>()
      .field<&AdManager::timerOnStart>()
      .field<&AdManager::_onAdNotAvailable>()
      .field<&AdManager::_onInstantAdLoading>()
      .field<&AdManager::_onInstantAdFinished>()
      .field<&AdManager::BannerAdEvents>()
      .field<&AdManager::InterstitialAdEvents>()
      .field<&AdManager::RewardedAdEvents>()
      .field<&AdManager::RewardedInterstitialAdEvents>()
      .field<&AdManager::AppOpenAdEvents>()
      .op<&AdManager::LoadRewardedAdAuto>()
      .op<&AdManager::LoadInterstitialAdAuto>()
      .op<&AdManager::LoadRewardedInterstitialAdAuto>()
      .op<&AdManager::LoadAppOpenAdAuto>()
      .op("DisplayBannerAd", &AdManager::DisplayBannerAdAtIndex)
      .op("CollapsibleBannerAd", &AdManager::CollapsibleBannerAdAtIndex)
      .op<&AdManager::ShowAppopenAd>()
      .op<&AdManager::InterstitialTimerAdStart>()
      .executionOrder(-800);
}


TL_REGISTER_TYPE(AdManager)

}  // namespace Vantoro::AdMob
