#pragma once
#include <chrono>
#include <functional>

namespace engine::web {

// The time one request may take, over all of its steps and redirects, and
// the caller's wish to give up. Every wait is cut into short slices so that
// an abort is seen within kSlice.
class Deadline {
 public:
  enum class Stop { None, Timeout, Abort };
  static constexpr std::chrono::milliseconds kSlice{50};

  // No time limit when `seconds` is not a positive finite number.
  Deadline(double seconds, std::function<bool()> shouldAbort);

  // Whether the request must end now.
  Stop Check() const;
  // How long the next wait may block.
  std::chrono::milliseconds Slice() const;
  // Waits until `fd` is ready for `events` (poll flags), or the request must end.
  Stop WaitFor(int fd, short events) const;

 private:
  bool limited_ = false;
  std::chrono::steady_clock::time_point end_;
  std::function<bool()> shouldAbort_;
};

}  // namespace engine::web
