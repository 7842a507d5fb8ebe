#pragma once
#include <functional>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/time/Routine.h"

namespace ads {

// The once-per-window count of rewarded-ad clicks, mixed into the component
// that logs them (the game screen, the ad requests). Its fields are that
// component's own: EventTimerVal is set in the scene.
class UniqueClickWindow {
 public:
  float EventTimer = 0;               // seconds of game time since the window opened
  float EventTimerVal = 3;            // length of one window, seconds of game time
  bool IsEventTimerDeactive = false;  // a window is open

 protected:
  // Whether a window counts the game time of the frame it opens in (the ad
  // requests' window does) or starts counting with the next frame.
  enum class FirstFrame { Counted, NotCounted };
  explicit UniqueClickWindow(FirstFrame firstFrame) : firstFrame_(firstFrame) {}

  using EventLog = std::function<void(const std::string&)>;
  // One rewarded click: offline "Game_RVD_Offline_Click"; online
  // "Game_RVD_Online_Click", then, if no window is open,
  // "Game_RVD_Online_Unq_Click" and a window opens on `owner`.
  void LogRewardedClick(engine::Component& owner, const EventLog& log);
  // Opens a window on `owner` from 0, closing one still open; logs nothing.
  void OpenWindow(engine::Component& owner);

 private:
  engine::Routine Window();
  FirstFrame firstFrame_;
  engine::Coroutine window_;
};

}  // namespace ads
