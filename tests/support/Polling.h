#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace tltest {

// How to wait for work done on another thread.
struct Poll {
  // Attempts before giving up (with `pause` of real time between them).
  int tries = 10000;
  std::chrono::milliseconds pause{1};
  // Run before each check: a frame of the world, a drain of a dispatcher.
  std::function<void()> step;
};

// The one way tests wait for other threads: runs `how.step`, checks `done`,
// pauses, until `done` holds or the attempts run out. Returns whether `done`
// became true. Waiting for "nothing happened" is not done this way: use a
// counter or a scripted clock.
inline bool PollUntil(const std::function<bool()>& done, const Poll& how = {}) {
  for (int i = 0; i < how.tries; ++i) {
    if (how.step) how.step();
    if (done()) return true;
    std::this_thread::sleep_for(how.pause);
  }
  if (how.step) how.step();
  return done();
}

}  // namespace tltest
