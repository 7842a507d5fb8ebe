#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ads/AdRequestContract.h"
#include "ads/UniqueClickWindow.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/WorldLocal.h"

// The one place gameplay and menus ask for advertisements (see
// AdRequestContract.h). Wraps the ads facade's displays with the analytics
// of the ad flows, plays a short loading overlay before interstitials, loads
// the app-open ads at start and offers the loading screen's wait for the
// first ads. Callbacks of a request made in a scene that has since been
// unloaded are dropped, so they never reach the destroyed caller, unless the
// caller marked them ads::AcrossScenes.
class FallbackAdsManager : public engine::Component, public ads::AdRequests, public ads::UniqueClickWindow {
 public:
  static inline engine::WorldRef<FallbackAdsManager> Instance;

  FallbackAdsManager() : UniqueClickWindow(FirstFrame::Counted) {}

  int AdNotAvailable = 0;
  bool timeFinished = false;
  engine::Ref<engine::GameObject> Ads_loading_screen;
  engine::Ref<engine::GameObject> Ads_loading_screen_appOpen;
  ads::AdCallback onAdOpenn, onAdClosee, onViewFaill;
  std::shared_ptr<engine::Prefab> popupTemplate;
  float _popupSeconds = 1.25f;   // real seconds the not-available popup stays
  float _loadingTimeout = 15.f;  // real seconds the loading screen waits at most for ads
  bool _keepAcrossScenes = false;  // the process-wide copy of the first scene

  void Awake() override;
  void OnDestroy() override;

  void ShowInterstitial(int adIndex, bool reload, ads::AdCallback onAdOpen, ads::AdCallback onAdOpenonAdOpen,
                        ads::AdCallback onAdClose, ads::AdCallback onViewFail) override;
  void ShowRewarded(int adIndex, bool reload, ads::AdCallback onViewSuccess, ads::AdCallback onAdClose,
                    ads::AdCallback onViewFail, ads::AdCallback onRewardGranted) override;

  void show_ads_in_loading();
  void ShowInterstitial_aftr_loading(int adIndex, bool reload, ads::AdCallback onAdOpen, ads::AdCallback onAdClose,
                                     ads::AdCallback onViewFail);
  void ViewFailFallbackInterstitial(ads::AdCallback onAdOpen, ads::AdCallback onAdClose, ads::AdCallback onViewFail);
  void FallBackRewardedOnViewFail(ads::AdCallback onViewSuccess, ads::AdCallback onAdClose,
                                  ads::AdCallback onViewFail, ads::AdCallback onRewardGranted);
  void RVD_OnlineOffline_Events();
  void StartEventTimer();
  void LoadAdmobAppOpen();
  void show_AppOpen_in_loading();
  engine::Routine WaitForAdLoading();
  void StartWaitForAdLoading();
  void OnAdNotAvailable();

  // Requests the game made of this copy.
  int interstitialRequests() const { return interstitialRequests_; }
  int rewardedRequests() const { return rewardedRequests_; }

  // What became of each request, for a watcher outside the game (the run
  // report): Asked when the game asks, then the steps as they happen. A
  // request refused at once ends with NotShown and the reason; one the
  // facade turns down later (timer gate, offline) hears nothing more.
  enum class RequestStep { Asked, NotShown, Showed, Rewarded, Closed, Failed };
  struct RequestNote {
    int request = 0;  // numbered from 1 for the whole run, both formats together
    bool rewarded = false;
    RequestStep step = RequestStep::Asked;
    // NotShown: "ads off", "no ad ready", "offline", or "replaced" (an
    // interstitial asked again before its loading overlay ended)
    const char* reason = "";
  };
  using RequestWatcher = std::function<void(const RequestNote&)>;
  // Main thread only; an empty watcher stops watching.
  static void SetRequestWatcher(RequestWatcher watcher) { Watcher() = std::move(watcher); }

  // Whether this copy is the registered one (a second copy stays idle).
  bool registered() const { return Instance.get() == this; }

  static void Reflect(engine::TypeBuilder<FallbackAdsManager>& t);

 private:
  void FallBackInterstitial(ads::AdCallback onAdOpen, ads::AdCallback onAdClose, ads::AdCallback onViewFail,
                            int request);
  void FallBackRewarded(ads::AdCallback onViewSuccess, ads::AdCallback onAdClose, ads::AdCallback onViewFail,
                        ads::AdCallback onRewardGranted, int request);
  // `request` is the number of the request served (0: none, the view-fail
  // variants and the loading screen's own shows).
  void WrappedInterstitial(const std::string& prefix, ads::AdCallback onAdOpen, ads::AdCallback onAdClose,
                           ads::AdCallback onViewFail, int request = 0);
  void WrappedRewarded(const std::string& prefix, ads::AdCallback onViewSuccess, ads::AdCallback onAdClose,
                       ads::AdCallback onViewFail, ads::AdCallback onRewardGranted, int request = 0);
  engine::Routine LoadAdmobAppOpenRoutine();
  engine::Routine TimeOutCheck(int forWait);  // ends the wait of that number
  engine::Routine DestroyRealtime(engine::Ref<engine::GameObject> target, float seconds);
  // The caller's callback, dropped if the scene it was asked from is gone
  // (an ads::AcrossScenes callback is kept as it is).
  ads::AdCallback Guard(ads::AdCallback callback);
  void LogEvent(const std::string& name);
  static RequestWatcher& Watcher() {
    static RequestWatcher watcher;
    return watcher;
  }
  static void Note(int request, bool rewarded, RequestStep step, const char* reason = "");
  // A callback that notes `step` of `request` when it runs.
  static ads::AdCallback NoteLater(int request, bool rewarded, RequestStep step);
  engine::Ref<engine::GameObject> sceneMarker_;
  int interstitialRequest_ = 0;  // the request the stored callbacks belong to
  int interstitialRequests_ = 0;
  int loadingWaits_ = 0;  // WaitForAdLoading calls so far
  int rewardedRequests_ = 0;
};
