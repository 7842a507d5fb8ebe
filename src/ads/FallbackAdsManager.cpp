#include "ads/FallbackAdsManager.h"

#include <utility>

#include "ads/AdCallbacks.h"
#include "ads/AdManager.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/ui/Text.h"
#include "services/AnalyticsCallbacks.h"
#include "services/ConnectionDetector.h"
#include "services/FirebaseManager.h"

using engine::Debug;
using Vantoro::AdMob::AdManager;
using Vantoro::AdMob::Combine;
using Vantoro::Firebase::FirebaseManager;
using Vantoro::Firebase::LogLater;
using Vantoro::Networking::ConnectionDetector;

namespace {
// True only if Firebase exists, the key is found and its value is true. A missing key therefore
// reads as off: without "AllAds", for example, each interstitial request is refused.
bool RemoteBool(const std::string& key) {
  bool v = false;
  return FirebaseManager::Main && FirebaseManager::Main->TryGetBool(key, v) && v;
}
bool Online() { return ConnectionDetector::Main && ConnectionDetector::Main->Available(); }
AdManager* Facade() { return AdManager::Main.get(); }
// Shared by all copies of the manager and by both ad formats. Counting up before returning makes
// the first number 1, which leaves 0 free to mean "no request".
int NextRequestNumber() {
  static int requests = 0;
  return ++requests;
}
}  // namespace

// The note carries the reason as a bare pointer, so callers must pass text that outlives the
// watcher's use of it, such as the string literals used here.
void FallbackAdsManager::Note(int request, bool rewarded, RequestStep step, const char* reason) {
  if (request > 0 && Watcher()) Watcher()({request, rewarded, step, reason});
}

// For request 0 the result is an empty callback. Otherwise it captures plain values and calls a
// static method, so it can still run after the manager itself is destroyed.
ads::AdCallback FallbackAdsManager::NoteLater(int request, bool rewarded, RequestStep step) {
  if (request <= 0) return {};
  return [request, rewarded, step] { Note(request, rewarded, step); };
}

void FallbackAdsManager::Awake() {
  // The first live copy serves the whole game; later copies stay idle.
  if (Instance && Instance.get() != this) return;
  // Registration comes before the scene setting below, so an idle copy returns early and stays an
  // ordinary object of its own scene.
  Instance = this;
  if (_keepAcrossScenes) engine::Object::DontDestroyOnLoad(gameObject());
}

void FallbackAdsManager::OnDestroy() {
  // An idle copy that goes away with its scene must not clear the registration of the live one.
  if (Instance.get() == this) Instance = nullptr;
}

void FallbackAdsManager::LogEvent(const std::string& name) {
  if (FirebaseManager::Main) FirebaseManager::Main->LogEvent(name, this);
}

// Ties a callback to the current scene through a marker object that is destroyed when the scene
// unloads. The marker is made on the first request and shared by later ones; once it is gone, the
// next request makes a new one.
ads::AdCallback FallbackAdsManager::Guard(ads::AdCallback callback) {
  if (!callback) return {};
  // target finds the type only if the function object directly holds an AcrossScenes. Wrapped in
  // another lambda first, the mark is no longer seen and the callback is dropped with its scene
  // like the others.
  if (callback.target<ads::AcrossScenes>()) return callback;
  if (!sceneMarker_) {
    sceneMarker_ = engine::GameObject::Create("Ad Requests");
  }
  // The lambda needs its own reference: the member may point to a newer scene's marker by the time
  // the ad answers, and an old callback would then pass the check.
  engine::Ref<engine::GameObject> marker = sceneMarker_;
  return [marker, callback] {
    if (!marker) {
      Debug::LogWarning("An ad callback was dropped: the scene that asked for the ad has been unloaded");
      return;
    }
    callback();
  };
}

// The index, the reload flag and the second callback are ignored; the facade is always asked with
// index -1. The callbacks are kept in members because the show may happen later, from
// show_ads_in_loading, which takes no arguments.
void FallbackAdsManager::ShowInterstitial(int, bool, ads::AdCallback onAdOpen, ads::AdCallback,
                                          ads::AdCallback onAdClose, ads::AdCallback onViewFail) {
  ++interstitialRequests_;
  const int request = NextRequestNumber();
  Note(request, false, RequestStep::Asked);
  // Refusing before the members are written leaves an earlier request that is still waiting for
  // its overlay intact.
  if (!RemoteBool("AllAds")) return Note(request, false, RequestStep::NotShown, "ads off");
  // If request 5 is waiting when 6 arrives, the members now hold the callbacks of 6, and the
  // exchange below stores 6 and returns 5, which is noted as replaced. With nothing waiting it
  // returns 0, which Note ignores.
  onAdOpenn = Guard(std::move(onAdOpen));
  onAdClosee = Guard(std::move(onAdClose));
  onViewFaill = Guard(std::move(onViewFail));
  // A request still waiting for the overlay's end loses its callbacks to this one.
  Note(std::exchange(interstitialRequest_, request), false, RequestStep::NotShown, "replaced");
  if (!Facade() || !Facade()->IsInterstitialAvailable(-1))
    return Note(request, false, RequestStep::NotShown, "no ad ready");
  // Activating the overlay does not show the ad. That is left to show_ads_in_loading, which
  // Reflect registers by name.
  if (Ads_loading_screen)
    Ads_loading_screen->SetActive(true);
  else
    show_ads_in_loading();  // no overlay in this scene: straight to the ad
}

void FallbackAdsManager::show_ads_in_loading() { ShowInterstitial_aftr_loading(0, false, onAdOpenn, onAdClosee, onViewFaill); }

void FallbackAdsManager::ShowInterstitial_aftr_loading(int, bool, ads::AdCallback onAdOpen, ads::AdCallback onAdClose,
                                                       ads::AdCallback onViewFail) {
  LogEvent("interstitial_call");
  // The stored callbacks are those of the last request, served once.
  const int request = std::exchange(interstitialRequest_, 0);
  // Asked a second time because the overlay may have taken a while since the check in
  // ShowInterstitial, and the ad may be gone by now.
  if (Facade() && Facade()->IsInterstitialAvailable(-1))
    FallBackInterstitial(std::move(onAdOpen), std::move(onAdClose), std::move(onViewFail), request);
  else
    Note(request, false, RequestStep::NotShown, "no ad ready");
}

void FallbackAdsManager::FallBackInterstitial(ads::AdCallback onAdOpen, ads::AdCallback onAdClose,
                                              ads::AdCallback onViewFail, int request) {
  WrappedInterstitial("fallback_interstitial", std::move(onAdOpen), std::move(onAdClose), std::move(onViewFail),
                      request);
}

// Passes no request number, so it stays at 0: the events are logged under their own prefix, but
// the watcher hears nothing.
void FallbackAdsManager::ViewFailFallbackInterstitial(ads::AdCallback onAdOpen, ads::AdCallback onAdClose,
                                                      ads::AdCallback onViewFail) {
  WrappedInterstitial("viewfail_fallback_interstitial", std::move(onAdOpen), std::move(onAdClose),
                      std::move(onViewFail));
}

// The prefix names the whole event family: "fallback_interstitial" also yields
// "fallback_interstitial_close", "_showed" and "_failed". The open callback is handed over after
// the close one and paired with "_showed", while the third argument stays empty.
void FallbackAdsManager::WrappedInterstitial(const std::string& prefix, ads::AdCallback onAdOpen,
                                             ads::AdCallback onAdClose, ads::AdCallback onViewFail, int request) {
  LogEvent(prefix);
  if (!Facade()) return;
  Facade()->DisplayInterstitialAd(
      -1, true, {},
      Combine(onAdClose, LogLater(this, prefix + "_close"), NoteLater(request, false, RequestStep::Closed)),
      Combine(onAdOpen, LogLater(this, prefix + "_showed"), NoteLater(request, false, RequestStep::Showed)),
      Combine(onViewFail, LogLater(this, prefix + "_failed"), NoteLater(request, false, RequestStep::Failed)));
}

void FallbackAdsManager::ShowRewarded(int, bool, ads::AdCallback onViewSuccess, ads::AdCallback onAdClose,
                                      ads::AdCallback onViewFail, ads::AdCallback onRewardGranted) {
  ++rewardedRequests_;
  const int request = NextRequestNumber();
  Note(request, true, RequestStep::Asked);
  RVD_OnlineOffline_Events();
  LogEvent("rewarded_click");
  AdManager* facade = Facade();
  if (facade && facade->CanShowAd()) {
    bool unit0 = facade->IsRewardedAvailable(0);
    LogEvent(unit0 ? "rewarded_available" : "rewarded_not_available");
    LogEvent("online_rewarded_click");
    if (unit0) {
      AdNotAvailable = 0;
    } else {
      ++AdNotAvailable;
      LogEvent("RVD_AdNotAvailable" + std::to_string(AdNotAvailable));
    }
  } else {
    LogEvent("offline_rewarded_click");
  }
  if (!facade || !facade->IsRewardedAvailable(-1)) {
    // Offline with nothing loaded: the player is told there is no internet,
    // as when a loaded ad cannot be shown offline.
    if (facade && !facade->CanShowAd()) facade->_onAdNotAvailable.Invoke();
    return Note(request, true, RequestStep::NotShown, facade && !facade->CanShowAd() ? "offline" : "no ad ready");
  }
  // Offline the facade raises its not-available notice instead of showing.
  const bool online = facade->CanShowAd();
  FallBackRewarded(Guard(std::move(onViewSuccess)), Guard(std::move(onAdClose)), Guard(std::move(onViewFail)),
                   Guard(std::move(onRewardGranted)), request);
  if (!online) Note(request, true, RequestStep::NotShown, "offline");
}

void FallbackAdsManager::FallBackRewarded(ads::AdCallback onViewSuccess, ads::AdCallback onAdClose,
                                          ads::AdCallback onViewFail, ads::AdCallback onRewardGranted, int request) {
  WrappedRewarded("fallback_rewarded", std::move(onViewSuccess), std::move(onAdClose), std::move(onViewFail),
                  std::move(onRewardGranted), request);
}

void FallbackAdsManager::FallBackRewardedOnViewFail(ads::AdCallback onViewSuccess, ads::AdCallback onAdClose,
                                                    ads::AdCallback onViewFail, ads::AdCallback onRewardGranted) {
  WrappedRewarded("viewfail_fallback_rewarded", std::move(onViewSuccess), std::move(onAdClose),
                  std::move(onViewFail), std::move(onRewardGranted));
}

// Works like WrappedInterstitial, with the reward callback as an extra last argument. Granting the
// reward is noted for the watcher but logs no analytics event.
void FallbackAdsManager::WrappedRewarded(const std::string& prefix, ads::AdCallback onViewSuccess,
                                         ads::AdCallback onAdClose, ads::AdCallback onViewFail,
                                         ads::AdCallback onRewardGranted, int request) {
  LogEvent(prefix);
  if (!Facade()) return;
  Facade()->DisplayRewardedAd(
      -1, true, {},
      Combine(onAdClose, LogLater(this, prefix + "_close"), NoteLater(request, true, RequestStep::Closed)),
      Combine(onViewSuccess, LogLater(this, prefix + "_showed"), NoteLater(request, true, RequestStep::Showed)),
      Combine(onViewFail, LogLater(this, prefix + "_failed"), NoteLater(request, true, RequestStep::Failed)),
      Combine(std::move(onRewardGranted), NoteLater(request, true, RequestStep::Rewarded)));
}

void FallbackAdsManager::RVD_OnlineOffline_Events() {
  LogRewardedClick(*this, [this](const std::string& name) { LogEvent(name); });
}

void FallbackAdsManager::StartEventTimer() { OpenWindow(*this); }

void FallbackAdsManager::LoadAdmobAppOpen() { StartCoroutine(LoadAdmobAppOpenRoutine()); }

// Waits without a limit for the remote data. "YAppOpen" works in reverse: true ends the routine
// with nothing loaded, while false or a missing key lets it load unit 1 and, a second later, index
// -1. The facade is looked up again after the pause because it may have changed meanwhile.
engine::Routine FallbackAdsManager::LoadAdmobAppOpenRoutine() {
  engine::WaitUntil remoteReady([] { return FirebaseManager::Main && FirebaseManager::Main->dataLoaded(); });
  co_await remoteReady;
  if (RemoteBool("YAppOpen")) co_return;
  if (Facade()) Facade()->LoadAppOpenAd(1, true);
  engine::WaitForSeconds second(1.f);
  co_await second;
  if (Facade()) Facade()->LoadAppOpenAd(-1, true);
}

void FallbackAdsManager::show_AppOpen_in_loading() {
  if (Facade()) Facade()->ShowAppopenAd(-1);
}

void FallbackAdsManager::StartWaitForAdLoading() { StartCoroutine(WaitForAdLoading()); }

// Waits for the remote data, then for the app-open ad if "SplashAppOpen" is on, then for an
// interstitial, which it does not show. If no ad ever arrives, the default time-out of 15 s
// releases each of these waits, and the fixed pauses add one second with the switch off or two
// with it on.
engine::Routine FallbackAdsManager::WaitForAdLoading() {
  timeFinished = false;
  // A time-out still running for an earlier wait must not end this one.
  const int wait = ++loadingWaits_;
  // The time-out runs from the start, so a remote configuration that never
  // arrives cannot hold the loading screen.
  bool reachable = ConnectionDetector::Main && ConnectionDetector::Main->InternetReachable();
  if (reachable) {
    StartCoroutine(TimeOutCheck(wait));
    engine::WaitUntil remote([this] {
      return timeFinished || (FirebaseManager::Main && FirebaseManager::Main->Initialized() &&
                              FirebaseManager::Main->dataLoaded());
    });
    co_await remote;
  } else {
    // Without a connection no ad can be expected, so the time counts as used up from the start:
    // the later waits for ads pass at once and the app-open ad is not shown.
    timeFinished = true;
    engine::WaitUntil ready([] {
      return FirebaseManager::Main && FirebaseManager::Main->Initialized();
    });
    co_await ready;
    engine::WaitForSeconds second(1.f);
    co_await second;
  }
  engine::WaitForSeconds second(1.f);
  if (RemoteBool("SplashAppOpen")) {
    engine::WaitUntil appOpen([this] { return timeFinished || (Facade() && Facade()->IsAppOpenAvailable(1)); });
    co_await appOpen;
    co_await second;
    // Checked again because the time-out may have struck during the pause above. The interstitial
    // timer is started in either case.
    if (!timeFinished && Facade()) Facade()->ShowAppopenAd(1);
    if (Facade()) Facade()->InterstitialTimerAdStart();
    engine::WaitForSeconds again(1.f);
    co_await again;
  } else {
    co_await second;
  }
  engine::WaitUntil interstitial([this] { return timeFinished || (Facade() && Facade()->IsInterstitialAvailable(-1)); });
  co_await interstitial;
}

// Example: wait 1 starts, and wait 2 starts 10 s later and clears timeFinished. At 15 s the first
// time-out compares 1 with 2 and does nothing; the second one ends wait 2 at 25 s.
engine::Routine FallbackAdsManager::TimeOutCheck(int forWait) {
  engine::WaitForSecondsRealtime wait(_loadingTimeout);
  co_await wait;
  if (forWait == loadingWaits_) timeFinished = true;
}

void FallbackAdsManager::OnAdNotAvailable() {
  if (!popupTemplate) return Debug::LogWarning("The not-available popup has no template");
  engine::GameObject* popup = engine::Instantiate(popupTemplate);
  if (!popup) return;
  if (auto* text = popup->GetComponentInChildren<engine::Text>(true))
    text->SetMessage(Online() ? "ads.loading" : "ads.no_internet");
  // Real time: the popup also goes away while the game is paused.
  StartCoroutine(DestroyRealtime(popup, _popupSeconds));
}

engine::Routine FallbackAdsManager::DestroyRealtime(engine::Ref<engine::GameObject> target, float seconds) {
  engine::WaitForSecondsRealtime wait(seconds);
  co_await wait;
  // The popup may already have gone with its scene during the wait, hence the reference that is
  // checked first.
  if (target) engine::Object::Destroy(target.get());
}

void FallbackAdsManager::Reflect(engine::TypeBuilder<FallbackAdsManager>& t) {
  t.field<&FallbackAdsManager::Ads_loading_screen>()
      .field<&FallbackAdsManager::Ads_loading_screen_appOpen>()
      .field<&FallbackAdsManager::EventTimerVal>()
      .field<&FallbackAdsManager::popupTemplate>()
      .field<&FallbackAdsManager::_popupSeconds>()
      .field<&FallbackAdsManager::_loadingTimeout>()
      .field<&FallbackAdsManager::_keepAcrossScenes>()
      .op<&FallbackAdsManager::show_ads_in_loading>()
      .op<&FallbackAdsManager::StartEventTimer>()
      .op<&FallbackAdsManager::LoadAdmobAppOpen>()
      .op<&FallbackAdsManager::show_AppOpen_in_loading>()
      .op("WaitForAdLoading", &FallbackAdsManager::StartWaitForAdLoading)
      .op<&FallbackAdsManager::OnAdNotAvailable>()
      .executionOrder(-900);
}

TL_REGISTER_TYPE(FallbackAdsManager)
