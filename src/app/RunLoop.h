#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "app/PlaySession.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/core/World.h"

namespace app {

// The frame loop every front end runs: the virtual clock (when the run has
// one) moves on by one step, the session's drivers go round the world's
// frame, and the run ends when the game cannot go on (a scene or template
// that cannot be loaded), when the game quits, or when a front end's hook
// says so. It knows no device: a window pumps its events in `beforeFrame`,
// a browser calls Frame() from its own animation callback.
class RunLoop {
 public:
  struct Hooks {
    // Before the frame's clock step, given the frames run so far: false ends
    // the run without the frame.
    std::function<bool(int frames)> beforeFrame;
    // Right before and right after the session's frame (the soak's faults).
    std::function<void()> beforeStep, afterStep;
    // After the frame, given the frames run so far: false ends the run.
    std::function<bool(int frames)> afterFrame;
  };

  RunLoop(engine::World& world, PlaySession& session, engine::VirtualClock* clock, double step, Hooks hooks);

  // Runs one frame; false once the run has ended (it then runs no more).
  bool Frame();
  // Frames until the run ends, each followed by `pace` (may be empty).
  void Run(const std::function<void()>& pace = {});

  int frames() const { return frames_; }
  // What stopped the game, if it could not go on.
  const std::optional<engine::PlayerError>& stop() const { return stop_; }

 private:
  engine::World& world_;
  PlaySession& session_;
  engine::VirtualClock* clock_;
  double step_;
  Hooks hooks_;
  int frames_ = 0;
  bool ended_ = false;
  std::optional<engine::PlayerError> stop_;
};

// The pacing policy of a front end on a real clock: each frame waits until
// 1/fps of a second after the last one was due. A frame that ran late moves
// the schedule on instead of rushing the next ones; fps 0 (the display's
// vsync paces the loop) does not wait.
class FramePacer {
 public:
  FramePacer() : next_(std::chrono::steady_clock::now()) {}
  void Wait(int fps);

 private:
  std::chrono::steady_clock::time_point next_;
};

}  // namespace app
