// Which unit an automatic load takes, and the retries with back-off after
// failed loads, at owner and at unit level.
#include "ads/FullScreenAdOwner.h"

#include "ads/AdRetry.h"

namespace Vantoro::AdMob {

// Searches at most one full round from the cursor for a unit that is not excluded, records it as
// the last chosen and moves the cursor past it. When none is found, the cursor and the last index
// stay as they were.
template <class SdkAd>
int FullScreenAdOwner<SdkAd>::AdIDIndex() {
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
  // With units 0, 1 and 2 and unit 1 excluded, a cursor at 0 picks 0 and then moves on to 2. The
  // short form leaves it at 1, and the next call passes over 1 by itself.
  if (!info_.shortRotation)
    for (size_t k = 0; k < n && _units[size_t(_adIDIndex)].ExcludeFromAutoplay; ++k)
      _adIDIndex = int((size_t(_adIDIndex) + 1) % n);
  return found;
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::LoadAutomatic(AdCallback onAdRequested, AdCallback onLoadSuccess,
                                             AdCallback onLoadFail) {
  // A negative cursor turns into a huge size_t, so this one test catches both ends of the range.
  if (size_t(_adIDIndex) >= _units.size()) _adIDIndex = 0;
  Log("Loading " + Name() + " Ad at Index : ", _adIDIndex);
  Unit& cur = _units[size_t(_adIDIndex)];
  // An ad already loaded under the cursor ends the call without running a callback or moving the
  // cursor.
  if (cur.IsAdAvailable()) {
    Log(Name() + " Ad already loaded at Index : ", _adIDIndex);
    if (!cur.ExcludeFromAutoplay || info_.lastIndexFollowsExcluded) _lastAdIndex = _adIDIndex;
    return;
  }
  // Kept for Reload, which repeats the request with them; they are copied because the originals
  // are moved into UnitLoad below.
  _onAdRequested = onAdRequested;
  _onLoadSuccess = onLoadSuccess;
  _onLoadFail = onLoadFail;
  int i = AdIDIndex();
  if (i < 0)
    return engine::Debug::LogWarning(std::string("Every ") + info_.name + " ad unit is excluded from autoplay");
  // The owner's own steps are chained behind the caller's callbacks: success clears the retry
  // state and failure schedules the next attempt.
  UnitLoad(i, false, std::move(onAdRequested),
           Combine(std::move(onLoadSuccess), OwnerCall([](FullScreenAdOwner& o) { o.ResetReloadRequests(); })),
           Combine(std::move(onLoadFail), OwnerCall([](FullScreenAdOwner& o) { o.OwnerBackOff(); })));
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::OwnerBackOff() {
  // One pending retry per owner, whatever asked for it.
  ad_retry::BackOff(_adRequestsSent, _adReloadRoutine, OwnerCall([](FullScreenAdOwner& o) { o.Reload(); }),
                    OwnerCall([](FullScreenAdOwner& o) { o.ResetReloadRequests(); }));
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::UnitBackOff(int i) {
  Unit& u = _units[size_t(i)];
  ad_retry::BackOff(u._adRequestsSent, u._adReloadRoutine, OwnerCall([i](FullScreenAdOwner& o) { o.UnitReload(i); }),
                    OwnerCall([i](FullScreenAdOwner& o) { o.UnitReset(i); }));
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::UnitReset(int i) {
  Unit& u = _units[size_t(i)];
  ad_retry::Reset(u._adRequestsSent, u._adReloadRoutine);
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::UnitReload(int i) {
  Unit& u = _units[size_t(i)];
  UnitLoad(i, u._reloadOnLoadFail, u._onAdRequested, u._onLoadSuccess, u._onLoadFail);
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::UnitCheckAndPerformReload(int i) {
  if (!_units[size_t(i)]._reloadAfterCompletion) return;
  // The unit is looked up again by index when the hop runs, as the owner may be gone or the list
  // shorter by then.
  MainThreadHop([self = engine::Ref<FullScreenAdOwner>(this), i] {
    if (self && size_t(i) < self->_units.size()) self->UnitReload(i);
  });
}

// The header declares these instantiations extern, so the members defined in this file are emitted
// here. A further SDK type needs its line here as well, or its calls fail to link.
template class FullScreenAdOwner<platform::ads::InterstitialAd>;
template class FullScreenAdOwner<platform::ads::RewardedAd>;
template class FullScreenAdOwner<platform::ads::RewardedInterstitialAd>;

}  // namespace Vantoro::AdMob
