#pragma once
#include <functional>

namespace platform::ads {

// Work handed from the SDK's thread to the game's main thread. The engine
// drains it once a frame, at input time; tests without a world drain it
// themselves.
class MainThreadDispatcher {
 public:
  // Safe from any thread.
  static void Post(std::function<void()> work);
  // Runs what was posted before this call, in posting order; work posted
  // while draining waits for the next drain. Returns how many ran.
  static int Drain();
  static int PendingCount();
  static void Clear();
  // Makes sure the running world drains the dispatcher every frame. Call on
  // the main thread; does nothing without a world.
  static void AttachToWorld();
};

}  // namespace platform::ads
