/*
 * Declares the component that loads and shows app-open ads, with one record per ad unit holding
 * its ad, callbacks, timers and flags. Callers load first and show later; both calls take an
 * index, where a negative one leaves the choice to the component. The component's own cursor,
 * failure count and timer serve that automatic path, while the count and timer inside a unit serve
 * that unit alone.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/AdCallbacks.h"
#include "platform/ads_sdk/AppOpenAd.h"
#include "platform/ads_sdk/AppStateEventNotifier.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"

namespace Vantoro::AdMob {

// App-open ads: shown from the second launch on, at the start and when the
// player comes back to the game, never over another full-screen ad. Unit 1
// has priority when it is ready; a loaded ad is replaced after four hours.
class AppOpenedAd : public engine::Component {
 public:
  static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/3419835294";
  // IncreaseSession writes this stored count and UnitShow reads it, so changing the key starts
  // existing players at zero again.
  static constexpr const char* kSessionKey = "SESSION_COUNT";
  // Four hours in seconds: 4 x 3600.
  static constexpr float kRefreshSeconds = 14400.f;

  struct AppOpenAdUnit {
    std::string AdUnitID;
    bool ExcludeFromAutoplay = false;
    AdCallback _onAdRequested, _onLoadSuccess, _onLoadFail, _onAdOpen, _onAdClose, _onViewSuccess, _onViewFail;
    std::shared_ptr<platform::ads::AppOpenAd> _appOpenAd;
    // One handle for two waits: the back-off after a failed load and the refresh of a loaded ad.
    engine::Coroutine _adReloadRoutine;
    int _adRequestsSent = 0;
    bool _reloadOnLoadFail = false;
    bool _reloadAfterCompletion = false;
    bool loading = false;
    // True from just before Show until the ad closes, fails to open or is destroyed.
    bool onScreen = false;
    // Goes up with each request and when a pending one is given up; an answer with an older number
    // is dropped.
    uint64_t requestId = 0;
    // The requestId that brought in the held ad, or 0 after UnitDestroy; request numbers start at
    // 1, so 0 matches no ad.
    uint64_t adSerial = 0;
    engine::Coroutine loadTimeout;

    bool IsAdAvailable() const { return _appOpenAd && _appOpenAd->CanShowAd(); }
    static void Reflect(engine::TypeBuilder<AppOpenAdUnit>& t);
  };

  std::vector<AppOpenAdUnit> _appOpenAdUnits;
  int _adIDIndex = 0;
  // The automatic loader's last pick, which a negative index stands for when showing.
  int _lastAdIndex = 0;
  int _adRequestsSent = 0;
  engine::Coroutine _adReloadRoutine;
  float _loadTimeoutSeconds = 30.f;  // real seconds without an answer count as a failed load

  void LoadAppOpenAd(int adIndex, bool reload, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                     AdCallback onLoadFail = {}, AdCallback onAdOpen = {}, AdCallback onAdClose = {},
                     AdCallback onViewSuccess = {}, AdCallback onViewFail = {});
  void LoadAppOpenAdAuto() { LoadAppOpenAd(-1, true); }
  void LoadAppOpenAdAtIndex(int adIndex) { LoadAppOpenAd(adIndex, false); }
  void ShowAppOpenAd(int adIndex);
  void show_ads_appopen(int adIndex);
  bool IsAdAvailable(int adIndex) const;
  void DestroyAppOpenAd(int adIndex, bool stopReloading);
  void ResetReloadRequests();

  int lastAdIndex() const { return _lastAdIndex; }
  bool onScreen() const;

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<AppOpenedAd>& t);

 private:
  void IncreaseSession();
  void OnAppStateChanged(platform::ads::AppState state);
  int AdIDIndex();
  void UnitLoad(int i, bool reloadOnLoadFail, bool reloadAfterCompletion, AdCallback onAdRequested,
                AdCallback onLoadSuccess, AdCallback onLoadFail, AdCallback onAdOpen, AdCallback onAdClose,
                AdCallback onViewSuccess, AdCallback onViewFail);
  void UnitReload(int i);
  void UnitReset(int i);
  void UnitBackOff(int i);
  void UnitShow(int i);
  void UnitDestroy(int i, bool stopReloading);
  void CheckAndPerformReload(int i);
  void OwnerBackOff(AdCallback reload);
  void OnLoaded(int i, uint64_t id, std::shared_ptr<platform::ads::AppOpenAd> ad,
                std::optional<platform::ads::LoadAdError> error);
  void Subscribe(int i, platform::ads::AppOpenAd& ad, uint64_t serial);
  engine::Routine LoadTimeout(int i, uint64_t id);
  bool ValidIndex(int i) const;
  void Log(const std::string& text, int i) const;
  template <class F>
  AdCallback Call(F fn);
  // Zero means not subscribed.
  int appStateSubscription_ = 0;
};

}  // namespace Vantoro::AdMob
