/*
 * Logs rewarded clicks and runs the coroutine that closes the window after EventTimerVal seconds.
 */
#include "ads/UniqueClickWindow.h"

#include "platform/engine/time/Time.h"
#include "services/ConnectionDetector.h"

namespace ads {

void UniqueClickWindow::LogRewardedClick(engine::Component& owner, const EventLog& log) {
  auto* net = Vantoro::Networking::ConnectionDetector::Main.get();
  if (!net || !net->Available()) {
    log("Game_RVD_Offline_Click");
    return;
  }
  log("Game_RVD_Online_Click");
  if (IsEventTimerDeactive) return;
  log("Game_RVD_Online_Unq_Click");
  OpenWindow(owner);
}

void UniqueClickWindow::OpenWindow(engine::Component& owner) {
  // Without this stop, two routines would advance EventTimer together and the window would close
  // early.
  if (window_) owner.StopCoroutine(window_);
  IsEventTimerDeactive = true;
  EventTimer = 0;
  window_ = owner.StartCoroutine(Window());
}

engine::Routine UniqueClickWindow::Window() {
  const bool firstCounted = firstFrame_ == FirstFrame::Counted;
  while (EventTimer < EventTimerVal) {
    // With steady 0.5 s frames and a 3 s window, both modes wait six times; they differ in which
    // frames' deltas are added.
    if (firstCounted) EventTimer += engine::Time::deltaTime;
    co_await engine::NextFrame{};
    if (!firstCounted) EventTimer += engine::Time::deltaTime;
  }
  IsEventTimerDeactive = false;
  window_ = {};
}

}  // namespace ads
