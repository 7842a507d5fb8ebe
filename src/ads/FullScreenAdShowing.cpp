// Shows, and the ad's events moved to the main thread and on to the
// callers and the facade's lists.
#include "ads/FullScreenAdOwner.h"

namespace Vantoro::AdMob {

// Wraps each handler so that it runs on the main thread with the unit's current state. The serial
// is fixed at subscription, so an event from an ad that has since been replaced or destroyed finds
// a different serial or no ad and is dropped.
template <class SdkAd>
void FullScreenAdOwner<SdkAd>::Subscribe(int i, SdkAd& ad, uint64_t serial) {
  engine::Ref<FullScreenAdOwner> self(this);
  auto onMain = [self, i, serial](auto fn) {
    return [self, i, serial, fn](auto&&... args) {
      // The arguments are copied into the hop because the SDK's call may have returned before it
      // runs.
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
    // Close and failure both test and clear onScreen, so whichever comes first ends the show. A
    // second one neither notifies the callers again nor starts another reload.
    if (!u.onScreen) return;
    engine::Debug::Log(o.Name() + " ad closed.");
    u.onScreen = false;
    o.Broadcast(Combine(u.onAdClose, o.ListCall(&AdEvents::OnAdClose)));
    o.SetActive(false);
    o.UnitCheckAndPerformReload(unit);
  }));
  ad.OnAdFullScreenContentFailed.Subscribe(
      onMain([](FullScreenAdOwner& o, int unit, Unit& u, platform::ads::AdError e) {
        if (!u.onScreen) return;
        engine::Debug::LogWarning(o.Name() + " ad Failed to Show. " + e.GetMessage());
        u.onScreen = false;
        o.Broadcast(Combine(u.onViewFail, o.ListCall(&AdEvents::OnAdViewFail)));
        o.SetActive(false);
        o.UnitCheckAndPerformReload(unit);
      }));
  // View success is reported on the recorded impression, not on the close, and leaves the show's
  // state alone.
  ad.OnAdImpressionRecorded.Subscribe(onMain([](FullScreenAdOwner& o, int, Unit& u) {
    engine::Debug::Log(o.Name() + " ad recorded an impression.");
    o.Broadcast(Combine(u.onViewSuccess, o.ListCall(&AdEvents::OnAdViewSuccess)));
  }));
  if (info_.trackPaid) {
    auto track = info_.trackPaid;
    // Dereferencing the ad needs no check here, since onMain has already dropped events for a unit
    // without one.
    ad.OnAdPaid.Subscribe(
        onMain([track](FullScreenAdOwner&, int, Unit& u, platform::ads::AdValue v) { track(v, *u._ad); }));
  }
}

// Starts a show if the unit has a ready ad and its format has none active. A refused request only
// logs and runs none of the callbacks passed in, but the reload choices above the checks are
// already stored. The index must be valid.
template <class SdkAd>
void FullScreenAdOwner<SdkAd>::UnitShow(int i, bool reload, bool forceReload, AdCallback onAdOpen, AdCallback onAdClose,
                                        AdCallback onViewSuccess, AdCallback onViewFail, AdCallback onRewardGranted) {
  Unit& u = _units[size_t(i)];
  u._reloadAfterCompletion = reload;
  // This only ever turns the retry on; a show without forceReload leaves the earlier setting.
  if (forceReload) u._reloadOnLoadFail = true;
  if (!u.IsAdAvailable()) return engine::Debug::LogWarning(Name() + " Ad Not Ready");
  // A second request before the first ad covers the screen (a double tap)
  // would pay its reward twice.
  if (Active()) return engine::Debug::LogWarning(Name() + " Ad already on screen; the request is refused");
  // Stored only after both checks, so a refused request cannot replace the callbacks of the show
  // under way.
  u.onAdOpen = std::move(onAdOpen);
  u.onAdClose = std::move(onAdClose);
  u.onViewSuccess = std::move(onViewSuccess);
  u.onViewFail = std::move(onViewFail);
  u.onRewardGranted = std::move(onRewardGranted);
  // Set before the SDK call, because a failure can arrive without an open and its handler ignores
  // units not on screen.
  u.onScreen = true;
  engine::Debug::Log("Showing " + Name() + " Ad");
  SetActive(true);
  // Chosen at compile time by whether the SDK type's Show accepts a reward handler.
  if constexpr (requires(SdkAd & a) { a.Show(std::function<void(platform::ads::Reward)>()); }) {
    // The reward belongs to this show, whenever the SDK reports it (before
    // or after the close) and whatever the unit does meanwhile; it is paid once.
    AdCallback reward = Combine(u.onRewardGranted, ListCall(&AdEvents::OnRewardGranted));
    // Shared by every copy of the handler; it is read and written only on the main thread, so a
    // plain bool is enough.
    auto paid = std::make_shared<bool>(false);
    u._ad->Show([reward, paid](platform::ads::Reward r) {
      MainThreadHop([reward, paid, r] {
        if (*paid) return;
        *paid = true;
        // Trims the printed number for the log: 10.000000 becomes 10. and then 10, while 2.500000
        // becomes 2.5.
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

// Emits the members defined in this file for each SDK type, as the header's extern declarations
// require.
template class FullScreenAdOwner<platform::ads::InterstitialAd>;
template class FullScreenAdOwner<platform::ads::RewardedAd>;
template class FullScreenAdOwner<platform::ads::RewardedInterstitialAd>;

}  // namespace Vantoro::AdMob
