/*
 * Holds one end time and one abort callback for a whole request. WaitFor calls Check before each
 * short poll, so both are noticed while a socket stays silent.
 */
#include "platform/engine/web/Deadline.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

namespace engine::web {

Deadline::Deadline(double seconds, std::function<bool()> shouldAbort)
    : shouldAbort_(std::move(shouldAbort)) {
  if (std::isfinite(seconds) && seconds > 0) {
    limited_ = true;
    // 0.0001 seconds rounds to 0 ms and is raised to 1; anything above a day is cut to 86400
    // seconds.
    auto ms = std::max(1L, std::lround(std::min(seconds, 86400.0) * 1000.0));
    end_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  }
}

Deadline::Stop Deadline::Check() const {
  if (shouldAbort_ && shouldAbort_()) return Stop::Abort;
  if (limited_ && std::chrono::steady_clock::now() >= end_) return Stop::Timeout;
  return Stop::None;
}

std::chrono::milliseconds Deadline::Slice() const {
  if (!limited_) return kSlice;
  // Rounded up, so that 0.4 ms left polls for 1 ms instead of spinning with 0.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
  return std::clamp(left, std::chrono::milliseconds(0), kSlice);
}

Deadline::Stop Deadline::WaitFor(int fd, short events) const {
  while (true) {
    if (Stop stop = Check(); stop != Stop::None) return stop;
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(Slice().count()));
    // An error or hang-up is "ready" too: the next read or write reports it.
    if (n > 0) return Stop::None;
    // A failed poll counts as ready too, leaving the next socket call to report the trouble.
    if (n < 0 && errno != EINTR) return Stop::None;
  }
}

}  // namespace engine::web
