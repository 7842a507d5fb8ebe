#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace platform::ads {

// The SDK's own thread: ad requests run here and, unless the game asks for
// main-thread events, completions and events are called here too. Tasks run
// one at a time by due time, then by posting order, so the events of one ad
// arrive in the order they were raised.
class SdkThread {
 public:
  static SdkThread& Get();
  ~SdkThread();

  void Post(std::chrono::milliseconds delay, std::function<void()> task);
  // Drops every task that has not started and waits for the running one.
  void Cancel();
  // Waits until no task is due within `horizon` and none is running; false
  // when `timeout` passed first.
  bool WaitIdle(std::chrono::milliseconds timeout);
  bool IsCurrentThread() const;
  std::thread::id id() const;

 private:
  struct Task {
    std::chrono::steady_clock::time_point due;
    std::uint64_t seq;
    std::function<void()> run;
    bool operator>(const Task& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  SdkThread();
  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::priority_queue<Task, std::vector<Task>, std::greater<>> tasks_;
  std::uint64_t nextSeq_ = 0;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::ads
