#include "app/Autoplay.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/PlayerInput.h"
#include "app/RunRecorder.h"
#include "app/TrafficSensor.h"
#include "flow/GamePlay.h"
#include "flow/UiManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/ui/UiControlQuery.h"

namespace app {
namespace {

// Seconds of game clock one level may take before the run counts as stuck.
constexpr double kSecondsPerLevel = 150;
// Random play drives about half the time.
constexpr double kRandomSecondsPerLevel = 400;
// Real seconds the player waits for the next level after one has ended. The
// random player, who wanders the panels, is given longer.
constexpr double kNextLevelTimeout = 20;
constexpr double kRandomNextLevelTimeout = 120;
// The table is looked at every few frames, and one control is not pressed
// again sooner than this many real seconds.
constexpr int kLookEveryFrames = 6;
constexpr double kRepressSeconds = 1;
constexpr int kRandomChoiceFrames = 20;
// Seconds of game time the win player waits for traffic on the track ahead
// to clear before it drives on regardless (a car parked by the track).
constexpr double kMaxYieldSeconds = 6;

// A revive puts a failed level back in play: it is driven on, and the wait
// for the next level starts when it ends again.
// Real seconds the run waits at its end for the last level to settle.
constexpr double kSettleTimeout = 15;

bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

// A level's outcome has settled once what follows it is stored and on
// screen: after a win the panel is up and its reward paid (nothing owed);
// after a fail the save-me or fail panel is up. Ending the run sooner would
// report a balance the game is about to change.
bool Settled(const std::string& outcome) {
  const UiManager* ui = UiManager::Instance.get();
  if (outcome == "won")
    return ui && Shown(ui->LevelComplete) && engine::PlayerPrefs::GetInt("LevelRewardOwed", 0) == 0;
  if (outcome == "failed") return ui && (Shown(ui->saveMePanel) || Shown(ui->LevelFailPanel));
  return true;
}

bool LevelInPlayAgain() {
  const GamePlay* play = GamePlay::instance.get();
  if (!play) return false;
  const GamePlay::Phase p = play->phase();
  return p == GamePlay::Phase::Play || p == GamePlay::Phase::Paused;
}

}  // namespace

Autoplay::Autoplay(const AppOptions& options, PlayerInput& input, RunRecorder& recorder)
    : options_(options),
      strategy_(options.autoplayStrategy),
      input_(input),
      recorder_(recorder),
      random_(options.seed) {}

int Autoplay::frameBudget() const {
  const double perLevel = strategy_ == AutoplayStrategy::Random ? kRandomSecondsPerLevel : kSecondsPerLevel;
  const double frames = std::ceil(perLevel / options_.fixedStep) * std::max(1, options_.autoplayLevels);
  return frames >= double(INT_MAX) ? INT_MAX : int(frames);
}

double Autoplay::Now() const { return engine::Time::unscaledTimeAsDouble; }

void Autoplay::Finish(const std::string& failure) {
  input_.ReleaseThrottle();
  finished_ = true;
  failure_ = failure;
}

void Autoplay::FinishWhenSettled(const std::string& failure, const std::string& outcome) {
  input_.ReleaseThrottle();
  settling_ = true;
  settlingFailure_ = failure;
  settlingOutcome_ = outcome;
  settlingSince_ = Now();
}

void Autoplay::Stop(const std::string& why) {
  if (!finished_) Finish(why);
}

bool Autoplay::TryPress(engine::GameObject* control) {
  if (!control) return false;
  if (lastPressed_.get() == control && Now() - lastPressAt_ < kRepressSeconds) return false;
  if (!input_.Press(control).empty()) return false;
  recorder_.NotePress(control->Path());
  lastPressed_ = control;
  lastPressAt_ = Now();
  gapFrames_ = 1;  // the release goes in the frame after the press
  return true;
}

bool Autoplay::PressTableControl() {
  const unsigned bit = StrategyBit(strategy_);
  for (const AutoplayControl& c : AutoplayControls()) {
    if (!(c.strategies & bit)) continue;
    if (c.byLabel) {
      for (engine::GameObject* control : engine::UiControlQuery::FindByLabel(c.target))
        if (TryPress(control)) return true;
    } else if (TryPress(engine::UiControlQuery::ControlOf(engine::UiControlQuery::FindObject(c.target)))) {
      return true;
    }
  }
  return false;
}

bool Autoplay::PressRandomControl() {
  auto controls = engine::UiControlQuery::PressableControls();
  if (controls.empty()) return false;
  return TryPress(controls[random_() % controls.size()]);
}

void Autoplay::BeforeFrame() {
  if (finished_) return;
  if (settling_) {
    // Nothing more is pressed: the last level's panel stays as it came.
    if (Settled(settlingOutcome_) || Now() - settlingSince_ > kSettleTimeout) Finish(settlingFailure_);
    return;
  }
  if (gapFrames_ > 0) {
    --gapFrames_;
    return;
  }
  const RunRecorder::Level* level = recorder_.currentLevel();
  const bool ended = level && !level->outcome.empty();
  if (ended && recorder_.levelsStarted() > processed_) {
    // A level just ended: did it end the way this player wanted?
    processed_ = recorder_.levelsStarted();
    ++counted_;
    input_.ReleaseThrottle();
    const std::string& outcome = level->outcome;
    const std::string which = level->templateName + " (level " + std::to_string(level->shownNumber) + ")";
    if (strategy_ == AutoplayStrategy::Win && outcome == "failed")
      return FinishWhenSettled(which + " failed instead of being won", outcome);
    if (strategy_ == AutoplayStrategy::Crash && outcome != "failed")
      return FinishWhenSettled(which + ": the tram reached the level's end without a crash", outcome);
    if (counted_ >= options_.autoplayLevels) return FinishWhenSettled("", outcome);
    waitingSince_ = Now();
  }

  const int frame = engine::Time::frameCount;
  if (frame % kLookEveryFrames == 0 && PressTableControl()) return;
  if (strategy_ == AutoplayStrategy::Random && frame % kRandomChoiceFrames == 0) {
    const unsigned roll = random_() % 100;
    if (roll < 55)
      input_.HoldThrottle();
    else if (roll < 75)
      input_.ReleaseThrottle();
    else if (PressRandomControl())
      return;
  }

  const bool revived = ended && level->outcome == "failed" && LevelInPlayAgain();
  if (!level || (ended && !revived)) {
    input_.ReleaseThrottle();
    if (ended && waitingSince_ < 0) waitingSince_ = Now();
    const double timeout = strategy_ == AutoplayStrategy::Random ? kRandomNextLevelTimeout : kNextLevelTimeout;
    if (waitingSince_ >= 0 && Now() - waitingSince_ > timeout)
      Finish("after " + std::to_string(counted_) + " of " + std::to_string(options_.autoplayLevels) +
             " levels the game showed no way on to the next one (no control of the autoplay table within " +
             std::to_string(int(timeout)) + " s)");
    return;
  }
  waitingSince_ = -1;
  if (strategy_ == AutoplayStrategy::Random) return;
  if (strategy_ == AutoplayStrategy::Win && !TrafficSensor::TrackAheadIsClear()) {
    // Ease off and let it cross, as a player would.
    const double now = engine::Time::timeAsDouble;
    if (yieldingSince_ < 0) yieldingSince_ = now;
    if (now - yieldingSince_ < kMaxYieldSeconds) {
      input_.ReleaseThrottle();
      return;
    }
  } else {
    yieldingSince_ = -1;
  }
  if (strategy_ == AutoplayStrategy::Crash && TrafficSensor::StoppingNowParksInTheWay()) {
    // Come to a halt on the crossing and let the traffic run into the tram.
    input_.ReleaseThrottle();
    return;
  }
  if (!input_.holdingThrottle()) input_.HoldThrottle();
}

}  // namespace app
