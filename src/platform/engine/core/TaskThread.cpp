/*
 * Runs posted tasks one at a time on a background thread, in order of due time. Post queues a task
 * and wakes the loop; Cancel and Stop empty the queue, and Stop also ends the loop for good. The
 * queue and flags live in a State behind one mutex, which the object and the loop both own, so the
 * loop can finish even after being detached from a destroyed TaskThread.
 */
#include "platform/engine/core/TaskThread.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <vector>

namespace engine {

struct TaskThread::State {
  struct Task {
    std::chrono::steady_clock::time_point due;
    std::uint64_t seq;
    std::function<void()> run;
    // With std::greater the priority queue puts the earliest task on top. Tasks due at the same
    // instant run in the order they were posted, by `seq`.
    bool operator>(const Task& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::priority_queue<Task, std::vector<Task>, std::greater<>> tasks;
  std::uint64_t nextSeq = 0;
  bool running = false;
  bool stopping = false;
  std::thread::id thread;
};

TaskThread::TaskThread() : state_(std::make_shared<State>()) {
  thread_ = std::thread(&TaskThread::Loop, state_);
  std::lock_guard lock(state_->mutex);
  state_->thread = thread_.get_id();
}

TaskThread::~TaskThread() { Stop(); }

void TaskThread::Post(std::chrono::nanoseconds delay, std::function<void()> task) {
  // A negative delay counts as zero, so the task is due at once.
  auto due = std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::max(delay, std::chrono::nanoseconds(0)));
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    state_->tasks.push({due, state_->nextSeq++, std::move(task)});
  }
  state_->wake.notify_all();
}

void TaskThread::Post(double delaySeconds, std::function<void()> task) {
  Post(std::chrono::duration_cast<std::chrono::nanoseconds>(
           std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0)),
       std::move(task));
}

void TaskThread::Cancel() {
  // Dropped tasks may hold what owns this thread: destroy them unlocked.
  decltype(state_->tasks) dropped;
  // Asked before locking, because IsCurrentThread takes the same non-recursive mutex.
  bool fromTask = IsCurrentThread();
  std::unique_lock lock(state_->mutex);
  std::swap(dropped, state_->tasks);
  // Waits for the running task to end, except when called from that task, which would be waiting
  // for itself.
  if (!fromTask) state_->idle.wait(lock, [this] { return !state_->running; });
  lock.unlock();
}

void TaskThread::Stop() {
  decltype(state_->tasks) dropped;
  {
    std::lock_guard lock(state_->mutex);
    // Never set back, so later posts are dropped without running.
    state_->stopping = true;
    std::swap(dropped, state_->tasks);
  }
  state_->wake.notify_all();
  if (!thread_.joinable()) return;
  // Stop may be called from a task, and a thread cannot join itself.
  if (IsCurrentThread())
    thread_.detach();  // the loop sees `stopping` when this task returns
  else
    thread_.join();
}

bool TaskThread::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  // A task due in the future still counts as work, so this returns false if its delay outlasts the
  // timeout.
  return state_->idle.wait_for(lock, timeout, [this] { return state_->tasks.empty() && !state_->running; });
}

bool TaskThread::IsCurrentThread() const { return std::this_thread::get_id() == id(); }

std::thread::id TaskThread::id() const {
  std::lock_guard lock(state_->mutex);
  return state_->thread;
}

void TaskThread::Loop(std::shared_ptr<State> s) {
  std::unique_lock lock(s->mutex);
  while (!s->stopping) {
    if (s->tasks.empty()) {
      s->idle.notify_all();
      s->wake.wait(lock);
      continue;
    }
    auto due = s->tasks.top().due;
    if (std::chrono::steady_clock::now() < due) {
      // A Post ends this wait early; the loop then looks at the top again, in case the new task is
      // due sooner.
      s->wake.wait_until(lock, due);
      continue;
    }
    // top() is const, hence the cast. Moving out `run` alone leaves `due` and `seq` intact, which
    // pop() still compares.
    auto run = std::move(const_cast<State::Task&>(s->tasks.top()).run);
    s->tasks.pop();
    s->running = true;
    // The task runs unlocked, so it can itself call Post, Cancel or Stop.
    lock.unlock();
    run();
    run = nullptr;  // release captures before reporting idle
    lock.lock();
    s->running = false;
    if (s->tasks.empty()) s->idle.notify_all();
  }
  s->running = false;
  s->idle.notify_all();
}

}  // namespace engine
