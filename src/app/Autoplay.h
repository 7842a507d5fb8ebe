#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace platform::spline {
class TrackFollower;
}

namespace app {

// The built-in player of headless runs: drives the game through the same
// input a player gives (it holds the throttle key), watches the tram's
// progress along the level's track, and reports what happened: levels
// finished, the broadcast events raised and the analytics events logged.
class Autoplay {
 public:
  explicit Autoplay(const AppOptions& options);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Frames the run may take at most before it counts as stuck.
  int frameBudget() const;
  // Called before each frame: looks at the game and feeds input.
  void BeforeFrame();
  bool Finished() const { return finished_; }
  bool Succeeded() const { return succeeded_; }
  std::string Report(int framesRun) const;

  const std::map<std::string, int>& broadcasts() const { return broadcasts_; }
  const std::map<std::string, int>& analyticsEvents() const { return analytics_; }
  int levelsFinished() const { return levelsFinished_; }

 private:
  void Subscribe();
  void Throttle(bool on);
  bool TrackAheadIsClear(const platform::spline::TrackFollower& follower) const;

  AppOptions options_;
  bool finished_ = false;
  bool succeeded_ = false;
  bool subscribed_ = false;
  bool holding_ = false;
  int levelsFinished_ = 0;
  std::string levelName_;
  std::vector<std::string> timeline_;
  std::map<std::string, int> broadcasts_;
  std::map<std::string, int> analytics_;
};

}  // namespace app
