#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace platform::analytics {

// The service's own thread: requests run here and their completions are
// called here, as the service's callers expect from a device SDK. Tasks run
// one at a time in order of due time, then of posting.
// The thread keeps its Worker alive, so a completion may drop the last outside
// reference to it (or to what owns it) without pulling the queue from under
// itself.
class Worker : public std::enable_shared_from_this<Worker> {
 public:
  static std::shared_ptr<Worker> Create();
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs `task` after `delaySeconds` of real time. Ignored once stopped.
  void Post(double delaySeconds, std::function<void()> task);
  // Lets the running task finish and drops the rest.
  void Stop();
  bool IsCurrentThread() const;

 private:
  struct Task {
    std::chrono::steady_clock::time_point due;
    std::uint64_t seq;
    std::function<void()> run;
    bool operator>(const Task& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  Worker() = default;
  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::priority_queue<Task, std::vector<Task>, std::greater<>> tasks_;
  std::uint64_t nextSeq_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::analytics
