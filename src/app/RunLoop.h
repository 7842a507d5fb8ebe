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

// The pacing policy of a front end on a real clock: frames fall due 1/fps
// of a second apart. A frame that ran late moves the schedule on instead of
// rushing the next ones; fps 0 (the display's vsync paces the loop) does not
// wait. A loop that owns its thread sleeps until the next frame is due; a
// browser, which calls back once a repaint, asks at each call whether a
// frame is due then.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FramePacer(Clock::time_point start = Clock::now()) : next_(start) {}

  // After a frame: sleeps until the next one is due.
  void Wait(int fps);
  // At a repaint callback: whether a frame runs in it. A callback a little
  // early (within a quarter of a frame) counts as on time, as callbacks come
  // on the display's own beat; one that is not due leaves the schedule as
  // it is.
  bool Due(int fps, Clock::time_point now);
  bool Due(int fps) { return Due(fps, Clock::now()); }

  // The frame rate to pace to: the game's own target when it sets one, else
  // none where the display paces the frames (vsync, a browser's repaints)
  // and 60 where nothing does.
  static int RateFor(bool displayPaces);

 private:
  // One frame more on the schedule, started again from `now` when late.
  void Advance(int fps, Clock::time_point now);

  Clock::time_point next_;
};

}  // namespace app
