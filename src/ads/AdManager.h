#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "ads/AdCallbacks.h"
#include "ads/AdEvents.h"
#include "platform/ads_sdk/AdRequest.h"
#include "platform/ads_sdk/AdSize.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/WorldLocal.h"

namespace Vantoro::AdMob {

class AdMobInitialization;
class BannerAd;
class InterstitiallAd;
class RewardeddAd;
class InterstitialRewardedAd;
class AppOpenedAd;

// The single entry point of the ads layer. Lives on one object of the first
// scene, kept across scene loads, with the format owners and the consent and
// initialisation component among its children. It holds back loads until the
// device is online and the SDK initialised, moves every SDK result to the
// main thread before caller code runs, and keeps the gap between interstitials.
class AdManager : public engine::Component {
 public:
  using AdEvents = Vantoro::AdMob::AdEvents;

  static inline engine::WorldRef<AdManager> Main;
  // The interstitial gate: true = an interstitial may be displayed.
  static inline engine::WorldLocal<bool> InterstitialTimerAdShouldShow{true};

  int _minimumRamRequired = 0;       // megabytes
  float _loadRequestsDelay = 0.5f;   // seconds of game time between two queued loads
  bool timerOnStart = false;
  engine::PersistentEvent<> _onAdNotAvailable;
  engine::PersistentEvent<> _onInstantAdLoading;
  engine::PersistentEvent<> _onInstantAdFinished;

  bool RewardedAdActive = false;
  bool InterstitialAdActive = false;
  bool RewardedInterstitialAdActive = false;

  AdEvents BannerAdEvents, InterstitialAdEvents, RewardedAdEvents, RewardedInterstitialAdEvents, AppOpenAdEvents;

  engine::Coroutine InterstialAdRoutine;

  bool CanShowAd() const;
  bool CanShowAppOpenAd() const;
  int LastRewardedAdIndex() const;
  // Remote values; before remote configuration is ready they read as 0 / off.
  int64_t InterstitialTime() const;
  bool InterstitialTimeControl() const;
  bool initialized() const { return _initialized; }
  bool gdprConcluded() const { return _gdprConcluded; }
  size_t queuedRequests() const { return _adLoadRequests.size(); }

  void LoadInterstitialAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                          AdCallback onLoadFail = {});
  void LoadRewardedInterstitialAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                                  AdCallback onLoadFail = {});
  void LoadRewardedAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                      AdCallback onLoadFail = {});
  void LoadAppOpenAd(int adIndex, bool reload, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                     AdCallback onLoadFail = {}, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                     AdCallback onViewSuccess = {}, AdCallback onViewFail = {});
  void DisplayBannerAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                       AdCallback onLoadFail = {}, AdCallback onViewSuccess = {});
  void CollapsibleBannerAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                           AdCallback onLoadFail = {}, AdCallback onViewSuccess = {});
  void DestroyBannerAd(int adIndex, bool stopReloading);
  void ToggleBannerAd(int adIndex, bool show);
  void SetBannerAdPosition(int adIndex, platform::ads::AdPosition adPosition);

  void DisplayInterstitialAd(int adIndex, bool reload, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                             AdCallback onViewSuccess = {}, AdCallback onViewFail = {});
  void DisplayRewardedAd(int adIndex, bool reload, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                         AdCallback onViewSuccess = {}, AdCallback onViewFail = {}, AdCallback onRewardGranted = {});
  void DisplayRewardedInterstitialAd(int adIndex, bool reload, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                                     AdCallback onViewSuccess = {}, AdCallback onViewFail = {},
                                     AdCallback onRewardGranted = {});
  void InstantInterstitialAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                             AdCallback onLoadFail = {}, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                             AdCallback onViewSuccess = {}, AdCallback onViewFail = {});
  void InstantRewardedAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                         AdCallback onLoadFail = {}, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                         AdCallback onViewSuccess = {}, AdCallback onViewFail = {}, AdCallback onRewardGranted = {});
  void InstantRewardedInterstitialAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                                     AdCallback onLoadFail = {}, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                                     AdCallback onViewSuccess = {}, AdCallback onViewFail = {},
                                     AdCallback onRewardGranted = {});
  void ShowAppopenAd(int adIndex);

  bool IsInterstitialAvailable(int adIndex) const;
  bool IsRewardedInterstitialAvailable(int adIndex) const;
  bool IsRewardedAvailable(int adIndex) const;
  bool IsAppOpenAvailable(int adIndex) const;

  void InterstitialTimerAdStart();

  // Services of the format owners.
  void BroadcastAdResult(AdCallback adEvent);
  platform::ads::AdRequest GenerateAdRequest(bool collapsible, AdCallback adRequestEvent);
  // Waits `reloadDelay` seconds of game time, then reloads now if ads can be
  // shown, else queues the reload and runs `noConnectionCallback`.
  engine::Coroutine ReloadAd(float reloadDelay, AdCallback reloadMethod, AdCallback noConnectionCallback);
  void StopReloading(engine::Coroutine reloadRoutine);
  // A callback that invokes one event list of this facade, if it still exists.
  AdCallback EventList(engine::PersistentEvent<> AdEvents::*list, AdEvents AdManager::*format);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Scene-data entry points with plain arguments.
  void LoadRewardedAdAuto() { LoadRewardedAd(-1); }
  void LoadInterstitialAdAuto() { LoadInterstitialAd(-1); }
  void LoadRewardedInterstitialAdAuto() { LoadRewardedInterstitialAd(-1); }
  void LoadAppOpenAdAuto() { LoadAppOpenAd(-1, true); }
  void DisplayBannerAdAtIndex(int adIndex) { DisplayBannerAd(adIndex); }
  void CollapsibleBannerAdAtIndex(int adIndex) { CollapsibleBannerAd(adIndex); }

  static void Reflect(engine::TypeBuilder<AdManager>& t);

  // The format owners found at creation (null when absent).
  AdMobInitialization* adMobInit() const;
  RewardeddAd* rewardedOwner() const;
  InterstitiallAd* interstitialOwner() const;
  InterstitialRewardedAd* rewardedInterstitialOwner() const;
  AppOpenedAd* appOpenOwner() const;
  BannerAd* bannerOwner() const;

 private:
  engine::Routine StartUp();
  engine::Routine GameplayAdTimerCheckRoutine();
  engine::Routine ReloadAfter(float delay, AdCallback reloadMethod, AdCallback noConnectionCallback);
  bool AllAds() const;
  // Raises _onAdNotAvailable later, if this facade still exists.
  AdCallback NotAvailableCall();

  engine::Ref<AdMobInitialization> _adMobInit;
  engine::Ref<BannerAd> _bannerAd;
  engine::Ref<InterstitiallAd> _interstitiallAd;
  engine::Ref<RewardeddAd> _rewardeddAd;
  engine::Ref<InterstitialRewardedAd> _interstitialRewardedAd;
  engine::Ref<AppOpenedAd> _appOpenedAd;
  bool _initialized = false;
  bool _gdprConcluded = false;
  bool duplicate_ = false;
  std::deque<AdCallback> _adLoadRequests;
};

}  // namespace Vantoro::AdMob
