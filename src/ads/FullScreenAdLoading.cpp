// One unit's load: the request, its time-out, the answer, and destroying
// the unit's ad.
#include "ads/FullScreenAdOwner.h"

namespace Vantoro::AdMob {

// Development builds request the test ID for each unit, whatever ID is configured. Log still
// prints the configured one.
template <class SdkAd>
std::string FullScreenAdOwner<SdkAd>::UnitId(const Unit& u) const {
  return engine::Application::isDevelopmentBuild() ? std::string(info_.testAdId) : u.AdUnitID;
}

// Expects a valid index. The request gets a number that travels with both the SDK's answer and the
// time-out; whichever reaches OnLoaded first settles it.
template <class SdkAd>
void FullScreenAdOwner<SdkAd>::UnitLoad(int i, bool reload, AdCallback onAdRequested, AdCallback onLoadSuccess,
                                        AdCallback onLoadFail) {
  Unit& u = _units[size_t(i)];
  // The callbacks of a refused second call are dropped, not queued: only those of the running
  // request will be called.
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
  // A new number makes answers to earlier requests of this unit stale, and OnLoaded turns them
  // away.
  uint64_t id = ++u.requestId;
  if (!AdManager::Main) {
    // Cleared again, or the unit would refuse later loads as still waiting.
    u.loading = false;
    return engine::Debug::LogWarning("No ads facade: the " + Name() + " ad is not requested");
  }
  auto request =
      AdManager::Main->GenerateAdRequest(false, Combine(std::move(onAdRequested), ListCall(&AdEvents::OnAdRequested)));
  // Started before the SDK is asked, so that even a very quick answer finds the time-out to stop.
  u.loadTimeout = StartCoroutine(LoadTimeout(i, id, reload, onLoadSuccess, onLoadFail));
  engine::Ref<FullScreenAdOwner> self(this);
  SdkAd::Load(UnitId(u), request,
              [self, i, id, reload, onLoadSuccess, onLoadFail](std::shared_ptr<SdkAd> ad,
                                                               std::optional<platform::ads::LoadAdError> error) {
                // The answer is moved to the main thread before the owner is touched. If the owner
                // has gone by then, nobody else would release the ad, so it is destroyed here.
                MainThreadHop([self, i, id, reload, onLoadSuccess, onLoadFail, ad, error] {
                  if (!self) {
                    if (ad) ad->Destroy();
                    return;
                  }
                  self->OnLoaded(i, id, reload, ad, error, onLoadSuccess, onLoadFail);
                });
              });
}

template <class SdkAd>
engine::Routine FullScreenAdOwner<SdkAd>::LoadTimeout(int i, uint64_t id, bool reload, AdCallback onLoadSuccess,
                                                      AdCallback onLoadFail) {
  engine::WaitForSecondsRealtime wait(_loadTimeoutSeconds);
  co_await wait;
  // The list may have shrunk, a newer request may have started, or the answer may have come; in
  // each case this time-out no longer matters.
  if (size_t(i) >= _units.size() || _units[size_t(i)].requestId != id || !_units[size_t(i)].loading) co_return;
  platform::ads::LoadAdError e;
  e.code = platform::ads::kErrorCodeNetwork;
  e.message = "No answer within " + std::to_string(int(_loadTimeoutSeconds)) + " s";
  // OnLoaded stops the time-out it finds here. Clearing the handle first keeps this routine from
  // stopping itself while it is still running.
  _units[size_t(i)].loadTimeout = {};
  OnLoaded(i, id, reload, nullptr, e, onLoadSuccess, onLoadFail);
}

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::OnLoaded(int i, uint64_t id, bool reload, std::shared_ptr<SdkAd> ad,
                                        std::optional<platform::ads::LoadAdError> error, AdCallback onLoadSuccess,
                                        AdCallback onLoadFail) {
  // If request 4 times out and a retry runs as 5, a late ad for 4 ends here. If no retry has
  // started, the number still matches and the loading check below catches it.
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
  // An ad that comes together with an error counts as a failure and is destroyed.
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

template <class SdkAd>
void FullScreenAdOwner<SdkAd>::UnitDestroy(int i, bool stopReloading) {
  Unit& u = _units[size_t(i)];
  if (u.loading) {
    u.loading = false;
    // Makes the pending answer stale: if 7 was awaited the number is now 8, so the ad of 7 is
    // destroyed on arrival. The load callbacks of that request are not called.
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
    // Cleared before the close callbacks go out, so a load they start is not refused because the
    // ad still counts as on screen.
    u.onScreen = false;
    SetActive(false);
    Broadcast(Combine(u.onAdClose, ListCall(&AdEvents::OnAdClose)));
  }
  if (stopReloading) UnitReset(i);
}

// The member bodies live in .cpp files, so a new ad type needs its own line here and in the other
// file that ends with such a list.
template class FullScreenAdOwner<platform::ads::InterstitialAd>;
template class FullScreenAdOwner<platform::ads::RewardedAd>;
template class FullScreenAdOwner<platform::ads::RewardedInterstitialAd>;

}  // namespace Vantoro::AdMob
