#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace engine {

// A thread of its own that runs posted tasks one at a time, by due time and
// then in posting order — what a device SDK uses for its requests and
// completions. The queue's state is shared with the thread, so a task may
// drop the last reference to its TaskThread (or to what owns it) without
// pulling the queue from under itself.
class TaskThread {
 public:
  TaskThread();
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  static std::shared_ptr<TaskThread> Create() { return std::make_shared<TaskThread>(); }

  // Runs `task` after `delay` of real time. Ignored once stopped.
  void Post(std::chrono::nanoseconds delay, std::function<void()> task);
  void Post(double delaySeconds, std::function<void()> task);
  // Drops every task that has not started and waits for the running one
  // (unless called from that task).
  void Cancel();
  // Lets the running task finish, drops the rest and ends the thread.
  void Stop();
  // Waits until nothing is queued or running; false when `timeout` passed first.
  bool WaitIdle(std::chrono::milliseconds timeout);
  bool IsCurrentThread() const;
  std::thread::id id() const;

 private:
  struct State;
  static void Loop(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace engine
