// The operations the facade calls on a full-screen owner, and the helpers
// every job of the owner shares.
#include "ads/FullScreenAdOwner.h"

#include "ads/AdRetry.h"

namespace Vantoro::AdMob {

// A negative index leaves the choice of unit to LoadAutomatic; any other must name an existing
// unit. If that unit already has an ad, nothing is requested and none of the callbacks is called.
template <class SdkAd>
void FullScreenAdOwner<SdkAd>::Load(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess,
                                    AdCallback onLoadFail) {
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
  // _lastAdIndex is the unit that Show and IsAdAvailable use for a negative index. Units excluded
  // from autoplay stay out of it unless info_ says otherwise. It is set before the request, so it
  // points to this unit even if the load fails.
  if (!u.ExcludeFromAutoplay || info_.lastIndexFollowsExcluded) _lastAdIndex = adIndex;
  UnitLoad(adIndex, true, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::Show(int adIndex, bool reload, AdCallback onAdOpen, AdCallback onAdClose,
                                    AdCallback onViewSuccess, AdCallback onViewFail, AdCallback onRewardGranted) {
  if (_units.empty()) return engine::Debug::LogWarning(std::string("No ") + info_.name + " ad units are set");
  if (adIndex < 0) {
    if (!ValidIndex(_lastAdIndex)) return;
    Log("Showing " + Name() + " ad at index : ", _lastAdIndex);
    // The reload is attached to both ways a show can end, closing and failing, and goes through
    // the owner's own Reload. UnitShow is therefore told not to reload, or the unit would be
    // requested twice.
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

// Shows the unit at once if it has an ad, otherwise loads it and shows it as soon as it arrives.
// In the first case the request and load callbacks are not called.
template <class SdkAd>
void FullScreenAdOwner<SdkAd>::Instant(int adIndex, AdCallback onAdRequested, AdCallback onLoadSuccess,
                                       AdCallback onLoadFail, AdCallback onAdOpen, AdCallback onAdClose,
                                       AdCallback onViewSuccess, AdCallback onViewFail, AdCallback onRewardGranted) {
  // A negative index does not mean "choose one" here: it counts as a load failure, and onLoadFail
  // is called if there is a facade.
  if (adIndex < 0 || !ValidIndex(adIndex)) {
    engine::Debug::LogWarning(std::string("An instant ") + info_.name + " ad needs a unit index; " +
                              std::to_string(adIndex) + " is not one");
    if (AdManager::Main) AdManager::Main->BroadcastAdResult(onLoadFail);
    return;
  }
  Unit& u = _units[size_t(adIndex)];
  // Takes the owner as a parameter and does not capture it, since the call may come long after
  // this method has returned. The callbacks are held by value for the same reason.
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
  // The show is chained after the caller's success callback. Loading with reload off means a
  // failed load is not retried, so no ad pops up long after the player asked for it.
  UnitLoad(adIndex, false, std::move(onAdRequested), Combine(std::move(onLoadSuccess), OwnerCall(showNow)),
           std::move(onLoadFail));
}

// Checks the range itself and does not use ValidIndex, whose warning would fill the log when a
// caller polls this while waiting for an ad.
template <class SdkAd>
bool FullScreenAdOwner<SdkAd>::IsAdAvailable(int adIndex) const {
  int i = adIndex < 0 ? _lastAdIndex : adIndex;
  return i >= 0 && size_t(i) < _units.size() && _units[size_t(i)].IsAdAvailable();
}

// A negative index destroys the ads of all units. With stopReloading the owner-wide retry ends
// even if just one unit is named, because that retry is not tied to an index.
template <class SdkAd>
void FullScreenAdOwner<SdkAd>::DestroyAd(int adIndex, bool stopReloading) {
  if (stopReloading) ResetReloadRequests();
  if (adIndex >= 0) {
    if (ValidIndex(adIndex)) UnitDestroy(adIndex, stopReloading);
    return;
  }
  for (size_t i = 0; i < _units.size(); ++i) UnitDestroy(int(i), stopReloading);
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::ResetReloadRequests() {
  ad_retry::Reset(_adRequestsSent, _adReloadRoutine);
}

// Reads the unit without a range check, so the index must have been validated before.
template <class SdkAd>
void FullScreenAdOwner<SdkAd>::Log(const std::string& text, int index) const {
  engine::Debug::Log(text + std::to_string(index) + " with ID : " + _units[size_t(index)].AdUnitID);
}

// Logs a warning on failure, which lets callers simply return.
template <class SdkAd>
bool FullScreenAdOwner<SdkAd>::ValidIndex(int i) const {
  if (i >= 0 && size_t(i) < _units.size()) return true;
  engine::Debug::LogWarning(std::string("No ") + info_.name + " ad unit at index " + std::to_string(i) +
                            " (there are " + std::to_string(_units.size()) + ")");
  return false;
}

// Without a facade the callback still runs on the main thread, so callers waiting for a result are
// not left hanging; the facade's event listeners need no such care. An empty callback is skipped.
template <class SdkAd>
void FullScreenAdOwner<SdkAd>::Broadcast(AdCallback fn) {
  if (AdManager::Main)
    AdManager::Main->BroadcastAdResult(std::move(fn));
  else if (fn)
    MainThreadHop(std::move(fn));
}

template class FullScreenAdOwner<platform::ads::InterstitialAd>;
template class FullScreenAdOwner<platform::ads::RewardedAd>;
template class FullScreenAdOwner<platform::ads::RewardedInterstitialAd>;

}  // namespace Vantoro::AdMob
