#pragma once
#include <string>

#include "app/InputScript.h"

namespace app {

class PlayerInput;
class RunRecorder;

// Plays an input script, one step after another, between frames. Actions
// are fed through PlayerInput; waits read the clock, the frame count and
// the recorder. A step that cannot be done, or a wait that times out, stops
// the script with "file:line: what was expected".
class ScriptPlayer {
 public:
  ScriptPlayer(InputScript script, PlayerInput& input, RunRecorder& recorder);

  // Call before every frame.
  void BeforeFrame();
  bool Finished() const { return finished_; }
  bool Failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // The line of the step running now (0 when finished).
  int currentLine() const;
  const InputScript& script() const { return script_; }

 private:
  enum class Result { Done, Waiting, Failed };
  Result Run(const ScriptStep& step);
  Result Wait(const ScriptStep& step, bool ended, const std::string& what);
  Result Fail(const ScriptStep& step, const std::string& message);
  Result PressControl(const ScriptStep& step);
  void FeedRecorded(const ScriptStep& step);

  InputScript script_;
  PlayerInput& input_;
  RunRecorder& recorder_;
  size_t next_ = 0;
  bool started_ = false;  // the current step has begun (waits remember when)
  double startGameTime_ = 0;
  double startRealTime_ = 0;
  int startFrame_ = 0;
  size_t startEvents_ = 0;
  int gapFrames_ = 0;  // frames to let pass before the next step (a press's release)
  bool finished_ = false;
  std::string failure_;
};

}  // namespace app
