#pragma once
#include <functional>
#include <string>

#include "platform/ads_sdk/AdFormat.h"
#include "platform/ads_sdk/HouseNetworkSettings.h"

namespace platform::ads {

// What a shown full-screen ad lets the player do, and when.
struct AdOverlayRules {
  double countdownSeconds = 5;
  // Interstitial and app-open ads: the close control works this long after
  // opening. Rewarded kinds ignore it: they close once the countdown has run.
  double closeDelaySeconds = 2;
  bool rewarded = false;
  // The reward is raised after the close instead of when the countdown ends.
  bool rewardAfterClose = false;
  // The ad closes itself at its first tick (a player leaving early).
  bool closeAtFirstTick = false;

  static AdOverlayRules For(AdFormat format, const FormatSettings& settings);
};

// What the overlay reports, on the main thread, as it happens.
struct AdOverlayHooks {
  std::function<void()> opened;      // then impression, at once
  std::function<void()> impression;  // the paid event goes with it
  std::function<void()> reward;
  std::function<void()> clicked;
  std::function<void()> closed;
};

// The logic of one full-screen house ad on screen, without any UI: a
// countdown in real time, the close rule and the reward. Driven by Tick with
// the frame's unscaled time and by the player's Close and Click.
class AdOverlay {
 public:
  AdOverlay(AdFormat format, Promotion promotion, AdOverlayRules rules, AdOverlayHooks hooks);

  // Opened, then impression.
  void Begin();
  void Tick(double unscaledDt);
  // The player's close: refused (false) while the rules do not allow it.
  bool Close();
  void Click();
  // The ad goes away without its reward (destroyed while on screen).
  void Abort();

  bool CanClose() const;
  bool IsClosed() const { return closed_; }
  bool RewardGranted() const { return rewardGranted_; }
  double SecondsLeft() const;
  double elapsed() const { return elapsed_; }
  AdFormat format() const { return format_; }
  const Promotion& promotion() const { return promotion_; }
  const AdOverlayRules& rules() const { return rules_; }

  std::string TitleText() const { return promotion_.title; }
  // "Reward in 5", "Reward earned", "Close in 2" or "" once closable.
  std::string CountdownText() const;
  // The same as a catalog message: its id ("ads.reward_in") and the seconds
  // it counts; an empty id when nothing is counting.
  struct CountdownMessage {
    std::string id;
    int seconds = 0;
  };
  CountdownMessage Countdown() const;

 private:
  void Finish();

  AdFormat format_;
  Promotion promotion_;
  AdOverlayRules rules_;
  AdOverlayHooks hooks_;
  double elapsed_ = 0;
  bool begun_ = false;
  bool closed_ = false;
  bool rewardGranted_ = false;
  bool rewardDue_ = false;
};

}  // namespace platform::ads
