#pragma once
#include <string>

#include "app/AppOptions.h"

namespace app {

// The built-in player of headless runs: drives the game through the same
// input a player gives, frame by frame, and reports what happened.
class Autoplay {
 public:
  explicit Autoplay(const AppOptions& options);
  // Frames the run may take at most before it counts as stuck.
  int frameBudget() const;
  // Called before each frame: looks at the game and feeds input.
  void BeforeFrame();
  bool Finished() const { return finished_; }
  bool Succeeded() const { return succeeded_; }
  std::string Report(int framesRun) const;

 private:
  AppOptions options_;
  bool finished_ = false;
  bool succeeded_ = true;
};

}  // namespace app
