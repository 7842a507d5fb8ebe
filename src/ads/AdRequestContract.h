#pragma once
#include <functional>

// How the game asks for an advertisement. Callers pass plain callbacks; any
// may be empty. Which of them run:
//
//   ShowInterstitial:  no interstitial ready, or ads switched off -> none;
//                      shown -> onAdOpen at the impression, onAdClose at the close;
//                      failed to show -> onViewFail.
//   ShowRewarded:      no rewarded ad ready, or offline -> none;
//                      shown -> onViewSuccess at the impression, onRewardGranted when
//                      earned, onAdClose at the close (in the order the ads SDK reports);
//                      failed to show -> onViewFail.
//
// Only onRewardGranted means the reward is to be given. Callbacks run on the
// main thread, at the earliest in the frame after the SDK reported the event,
// before the advertising layer's own reactions to it.
//
// A callback is dropped when the scene it was asked from has been unloaded by
// the time its ad answers, so it never reaches a destroyed caller. One that
// uses nothing of that scene is wrapped in AcrossScenes and runs all the same.
namespace ads {

using AdCallback = std::function<void()>;

// A callback that touches only what outlives the asking scene (analytics, the
// interstitial gap timer): the level interstitials of Next and Retry come up
// over the scene their click reloads, and their bookkeeping must not be lost.
struct AcrossScenes {
  AdCallback run;
  void operator()() const {
    if (run) run();
  }
};

class AdRequests {
 public:
  virtual ~AdRequests() = default;
  // adIndex, reload and onAdOpenonAdOpen are not used: the automatic
  // interstitial is shown, with reload.
  virtual void ShowInterstitial(int adIndex, bool reload, AdCallback onAdOpen, AdCallback onAdOpenonAdOpen,
                                AdCallback onAdClose, AdCallback onViewFail) = 0;
  // adIndex and reload are not used: the automatic rewarded unit, with reload.
  virtual void ShowRewarded(int adIndex, bool reload, AdCallback onViewSuccess, AdCallback onAdClose,
                            AdCallback onViewFail, AdCallback onRewardGranted) = 0;
};

}  // namespace ads
