#pragma once
#include <chrono>
#include <functional>

namespace platform::ads {

// How SDK results reach the game: on the SDK's thread, or posted to the main
// thread when the game has asked for main-thread events (and no test script
// insists on the SDK's thread).
class EventDelivery {
 public:
  // An ad event: raised in order after the work already queued.
  static void Event(std::function<void()> raise);
  // A completion of a request, after `latency` plus any scripted delay.
  static void Completion(std::chrono::milliseconds latency, std::function<void()> complete);
  static bool ToMainThread();
};

}  // namespace platform::ads
