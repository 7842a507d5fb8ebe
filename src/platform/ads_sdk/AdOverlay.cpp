#include "platform/ads_sdk/AdOverlay.h"

#include <cmath>

namespace platform::ads {

AdOverlayRules AdOverlayRules::For(AdFormat format, const FormatSettings& s) {
  AdOverlayRules r;
  r.countdownSeconds = s.countdownSeconds;
  r.closeDelaySeconds = s.closeDelaySeconds;
  r.rewarded = IsRewardedFormat(format);
  return r;
}

AdOverlay::AdOverlay(AdFormat format, Promotion promotion, AdOverlayRules rules, AdOverlayHooks hooks)
    : format_(format), promotion_(std::move(promotion)), rules_(rules), hooks_(std::move(hooks)) {}

void AdOverlay::Begin() {
  if (begun_) return;
  begun_ = true;
  if (hooks_.opened) hooks_.opened();
  if (hooks_.impression) hooks_.impression();
  // A zero countdown earns the reward at once.
  Tick(0);
}

void AdOverlay::Tick(double unscaledDt) {
  if (!begun_ || closed_) return;
  // Begin calls Tick(0), which must not count as the first tick, hence the test for time above
  // zero.
  if (rules_.closeAtFirstTick && unscaledDt > 0) {
    rules_.closeAtFirstTick = false;
    Finish();
    return;
  }
  elapsed_ += std::max(0.0, unscaledDt);
  if (rules_.rewarded && !rewardGranted_ && elapsed_ >= rules_.countdownSeconds) {
    rewardGranted_ = true;
    if (rules_.rewardAfterClose)
      rewardDue_ = true;
    else if (hooks_.reward)
      hooks_.reward();
  }
}

bool AdOverlay::CanClose() const {
  if (!begun_ || closed_) return false;
  // With a countdown of 5 and a delay of 2, an interstitial can close from 2 seconds on, a
  // rewarded ad only from 5.
  if (elapsed_ >= rules_.countdownSeconds) return true;
  return !rules_.rewarded && elapsed_ >= rules_.closeDelaySeconds;
}

bool AdOverlay::Close() {
  if (!CanClose()) return false;
  Finish();
  return true;
}

void AdOverlay::Click() {
  if (begun_ && !closed_ && hooks_.clicked) hooks_.clicked();
}

void AdOverlay::Abort() {
  if (!begun_ || closed_) return;
  // Cleared first, or Finish would raise the held-back reward.
  rewardDue_ = false;
  Finish();
}

void AdOverlay::Finish() {
  // Set before the hooks run, so a hook that calls Close or Abort finds the ad closed and cannot
  // end it twice.
  closed_ = true;
  if (hooks_.closed) hooks_.closed();
  if (rewardDue_ && hooks_.reward) hooks_.reward();
  rewardDue_ = false;
}

double AdOverlay::SecondsLeft() const { return std::max(0.0, rules_.countdownSeconds - elapsed_); }

AdOverlay::CountdownMessage AdOverlay::Countdown() const {
  if (rules_.rewarded) {
    if (rewardGranted_) return {"ads.reward_earned", 0};
    return {"ads.reward_in", int(std::ceil(SecondsLeft()))};
  }
  if (CanClose()) return {};
  double untilClose = std::min(rules_.countdownSeconds, rules_.closeDelaySeconds) - elapsed_;
  return {"ads.close_in", int(std::ceil(std::max(0.0, untilClose)))};
}

std::string AdOverlay::CountdownText() const {
  const CountdownMessage m = Countdown();
  if (m.id == "ads.reward_earned") return "Reward earned";
  if (m.id == "ads.reward_in") return "Reward in " + std::to_string(m.seconds);
  if (m.id == "ads.close_in") return "Close in " + std::to_string(m.seconds);
  return "";
}

}  // namespace platform::ads
