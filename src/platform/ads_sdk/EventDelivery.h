#pragma once
#include <chrono>
#include <functional>

namespace platform::ads {

// How SDK results reach the game: on the SDK's thread, or posted to the main
// thread when the game has asked for main-thread events (and no test script
// insists on the SDK's thread).
//
// On the game's clock (the headless runs) there is no SDK thread in the
// way: an answer comes due its latency later in the game's real seconds
// (Time::unscaledTimeAsDouble) and is handed over on the main thread at the
// input phase of the first frame that reaches it, in the order asked. A run
// then gets its answers at the same frames however fast the machine plays
// them.
class EventDelivery {
 public:
  // An ad event: raised in order after the work already queued.
  static void Event(std::function<void()> raise);
  // A completion of a request, after `latency` plus any scripted delay.
  static void Completion(std::chrono::milliseconds latency, std::function<void()> complete);
  static bool ToMainThread();

  // Switches to the game's clock (or back to the SDK's thread). What is
  // already waiting keeps the way it was sent.
  static void UseGameClock(bool on);
  static bool OnGameClock();
  // Hands over, in order, everything due by the game clock's `now`; the
  // SDK's frame system calls it once a frame. Returns how many ran.
  static int DeliverDue(double now);
  // Drops what waits on the game's clock (the SDK's reset).
  static void DropPending();
};

}  // namespace platform::ads
