#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdCallbacks.h"
#include "ads/AdManager.h"
#include "ads/FullScreenAdUnit.h"
#include "ads/FullScreenFormatInfo.h"
#include "platform/ads_sdk/AdError.h"
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/ads_sdk/InterstitialAd.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/ads_sdk/RewardedInterstitialAd.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Routine.h"

namespace Vantoro::AdMob {

// The owner of one full-screen format: the units of the scene, rotation,
// retries with back-off at owner and unit level, shows, reload after show,
// and every SDK event to the callers and the facade's lists. SDK answers and
// events may arrive on any thread; each is moved to the main thread first and
// dropped there if its owner, unit or ad has gone since.
//
// The operations are defined by job, for the three full-screen SDK types:
// FullScreenAdOwner.cpp (the facade's operations), FullScreenAdRetry.cpp
// (rotation and retry back-off), FullScreenAdLoading.cpp (one unit's load,
// its time-out and its destruction) and FullScreenAdShowing.cpp (shows and
// the ad's events).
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

  void Load(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail);

  void Reload() { Load(-1, _onAdRequested, _onLoadSuccess, _onLoadFail); }

  void Show(int adIndex, bool reload, AdCallback onAdOpen, AdCallback onAdClose, AdCallback onViewSuccess,
            AdCallback onViewFail, AdCallback onRewardGranted);

  void Instant(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail,
               AdCallback onAdOpen, AdCallback onAdClose, AdCallback onViewSuccess, AdCallback onViewFail,
               AdCallback onRewardGranted);

  bool IsAdAvailable(int adIndex) const;

  void DestroyAd(int adIndex, bool stopReloading);

  void ResetReloadRequests();

 protected:
  std::string Name() const { return info_.name; }

  void Log(const std::string& text, int index) const;

  bool ValidIndex(int i) const;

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

  void Broadcast(AdCallback fn);

  void SetActive(bool on) {
    if (AdManager::Main) AdManager::Main.get()->*info_.activeFlag = on;
  }
  bool Active() const { return AdManager::Main && AdManager::Main.get()->*info_.activeFlag; }


  // Rotation: the unit an automatic load takes; -1 when every unit is excluded.
  int AdIDIndex();

  void LoadAutomatic(AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail);

  void OwnerBackOff();

  void UnitBackOff(int i);

  void UnitReset(int i);

  void UnitReload(int i);

  void UnitCheckAndPerformReload(int i);

  std::string UnitId(const Unit& u) const;

  void UnitLoad(int i, bool reload, AdCallback onAdRequested, AdCallback onLoadSuccess, AdCallback onLoadFail);

  engine::Routine LoadTimeout(int i, uint64_t id, bool reload, AdCallback onLoadSuccess, AdCallback onLoadFail);

  void OnLoaded(int i, uint64_t id, bool reload, std::shared_ptr<SdkAd> ad,
                std::optional<platform::ads::LoadAdError> error, AdCallback onLoadSuccess, AdCallback onLoadFail);

  // The ad's events, once per ad object; each handler finds the unit's show
  // callbacks of the moment.
  void Subscribe(int i, SdkAd& ad, uint64_t serial);

  void UnitShow(int i, bool reload, bool forceReload, AdCallback onAdOpen, AdCallback onAdClose,
                AdCallback onViewSuccess, AdCallback onViewFail, AdCallback onRewardGranted);

  void UnitDestroy(int i, bool stopReloading);

  const FullScreenFormatInfo& info_;
};

extern template class FullScreenAdOwner<platform::ads::InterstitialAd>;
extern template class FullScreenAdOwner<platform::ads::RewardedAd>;
extern template class FullScreenAdOwner<platform::ads::RewardedInterstitialAd>;

}  // namespace Vantoro::AdMob
