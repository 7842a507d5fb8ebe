#include "platform/ads_sdk/SdkThread.h"

namespace platform::ads {

SdkThread& SdkThread::Get() {
  static SdkThread instance;
  return instance;
}

SdkThread::SdkThread() : thread_([this] { Loop(); }) {}

SdkThread::~SdkThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SdkThread::Post(std::chrono::milliseconds delay, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push(Task{std::chrono::steady_clock::now() + delay, nextSeq_++, std::move(task)});
  }
  wake_.notify_all();
}

void SdkThread::Cancel() {
  std::unique_lock lock(mutex_);
  tasks_ = {};
  idle_.wait(lock, [this] { return !running_; });
}

bool SdkThread::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return tasks_.empty() && !running_; });
}

bool SdkThread::IsCurrentThread() const { return std::this_thread::get_id() == thread_.get_id(); }

std::thread::id SdkThread::id() const { return thread_.get_id(); }

void SdkThread::Loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      idle_.notify_all();
      wake_.wait(lock);
      continue;
    }
    auto due = tasks_.top().due;
    if (std::chrono::steady_clock::now() < due) {
      wake_.wait_until(lock, due);
      continue;
    }
    Task t = tasks_.top();
    tasks_.pop();
    running_ = true;
    lock.unlock();
    t.run();
    t.run = nullptr;  // release captures before reporting idle
    lock.lock();
    running_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
}

}  // namespace platform::ads
