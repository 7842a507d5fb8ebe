#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "app/AppOptions.h"
#include "app/AutoplayControls.h"
#include "platform/engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace app {

class PlayerInput;
class RunRecorder;

// The built-in player. It plays through PlayerInput, as a player would, and
// reads how levels end from the recorder:
//   win     holds the throttle through each level, easing off while traffic
//           is on the track ahead, and presses the controls of the autoplay
//           table (next, decline offers, close ads);
//   crash   holds the throttle until letting go would halt the tram where
//           traffic is about to pass, then stands there to be hit; its goal
//           is a failed level;
//   random  holds, lets go and presses any control on screen at random,
//           seeded by --seed, for soak runs.
// It plays --levels levels in a row, each through the game's own flow to
// the next one.
class Autoplay {
 public:
  Autoplay(const AppOptions& options, PlayerInput& input, RunRecorder& recorder);

  // Frames the run may take at most before it counts as stuck.
  int frameBudget() const;
  // Call before every frame.
  void BeforeFrame();
  bool Finished() const { return finished_; }
  bool Succeeded() const { return finished_ && failure_.empty(); }
  // Why the goal was missed; empty while playing or after a success.
  const std::string& failure() const { return failure_; }
  // Called when the run ends before the player is done.
  void Stop(const std::string& why);
  int levelsFinished() const { return counted_; }
  AutoplayStrategy strategy() const { return strategy_; }

 private:
  bool PressTableControl();
  bool PressRandomControl();
  bool TryPress(engine::GameObject* control);
  void Finish(const std::string& failure);
  // Ends the run once the level that just ended has settled (see Settled).
  void FinishWhenSettled(const std::string& failure, const std::string& outcome);
  double Now() const;

  AppOptions options_;
  AutoplayStrategy strategy_;
  PlayerInput& input_;
  RunRecorder& recorder_;
  std::mt19937 random_;
  bool finished_ = false;
  std::string failure_;
  size_t processed_ = 0;  // levels of the recorder looked at
  int counted_ = 0;       // levels that ended with an outcome
  int gapFrames_ = 0;
  double waitingSince_ = -1;   // real seconds: since a level ended, waiting for the next
  double yieldingSince_ = -1;  // game seconds: since traffic ahead made the win player ease off
  engine::Ref<engine::GameObject> lastPressed_;
  double lastPressAt_ = -1e9;
  // The run's end, waiting for the last level's outcome to settle.
  bool settling_ = false;
  std::string settlingFailure_, settlingOutcome_;
  double settlingSince_ = -1;  // real seconds
};

}  // namespace app
