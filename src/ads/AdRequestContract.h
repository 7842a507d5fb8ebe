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
namespace ads {

using AdCallback = std::function<void()>;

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
