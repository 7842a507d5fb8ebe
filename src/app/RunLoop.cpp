#include "app/RunLoop.h"

#include <thread>

#include "platform/engine/core/Application.h"

namespace app {

RunLoop::RunLoop(engine::World& world, PlaySession& session, engine::VirtualClock* clock, double step, Hooks hooks)
    : world_(world), session_(session), clock_(clock), step_(step), hooks_(std::move(hooks)) {
  stop_ = engine::PlayerErrors::FirstStop();
  ended_ = stop_.has_value();
}

bool RunLoop::Frame() {
  if (ended_ || engine::Application::quitRequested() || (hooks_.beforeFrame && !hooks_.beforeFrame(frames_))) {
    ended_ = true;
    return false;
  }
  if (clock_) clock_->Advance(step_);
  if (hooks_.beforeStep) hooks_.beforeStep();
  session_.BeforeFrame();
  world_.Step();
  session_.AfterFrame();
  if (hooks_.afterStep) hooks_.afterStep();
  ++frames_;
  stop_ = engine::PlayerErrors::FirstStop();
  if (stop_ || (hooks_.afterFrame && !hooks_.afterFrame(frames_))) ended_ = true;
  return !ended_;
}

void RunLoop::Run(const std::function<void()>& pace) {
  while (Frame())
    if (pace) pace();
}

void FramePacer::Advance(int fps, Clock::time_point now) {
  next_ += std::chrono::microseconds(1000000 / fps);
  if (next_ < now) next_ = now;
}

void FramePacer::Wait(int fps) {
  if (fps <= 0) return;
  Advance(fps, Clock::now());
  std::this_thread::sleep_until(next_);
}

bool FramePacer::Due(int fps, Clock::time_point now) {
  if (fps <= 0) return true;
  if (now + std::chrono::microseconds(1000000 / fps / 4) < next_) return false;
  Advance(fps, now);
  return true;
}

int FramePacer::RateFor(bool displayPaces) {
  const int target = engine::Application::targetFrameRate();
  if (target > 0) return target;
  return displayPaces ? 0 : 60;
}

}  // namespace app
