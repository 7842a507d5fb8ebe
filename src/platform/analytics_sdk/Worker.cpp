#include "platform/analytics_sdk/Worker.h"

namespace platform::analytics {

std::shared_ptr<Worker> Worker::Create() {
  std::shared_ptr<Worker> w(new Worker());
  w->thread_ = std::thread([self = w] { self->Loop(); });
  return w;
}

Worker::~Worker() {
  // Only reached once the loop has let go of its reference: the thread is
  // ending, or this is its last act.
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void Worker::Post(double delaySeconds, std::function<void()> task) {
  auto due = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                    std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0));
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push({due, nextSeq_++, std::move(task)});
  }
  wake_.notify_all();
}

void Worker::Stop() {
  // Pending tasks are dropped: they may hold the very objects that own this
  // worker, and keeping them would keep those alive for good.
  decltype(tasks_) dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    std::swap(dropped, tasks_);
  }
  wake_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool Worker::IsCurrentThread() const { return std::this_thread::get_id() == thread_.get_id(); }

void Worker::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (tasks_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto due = tasks_.top().due;
    if (std::chrono::steady_clock::now() < due) {
      wake_.wait_until(lock, due);
      continue;
    }
    auto run = std::move(const_cast<Task&>(tasks_.top()).run);
    tasks_.pop();
    lock.unlock();
    run();
    lock.lock();
  }
}

}  // namespace platform::analytics
