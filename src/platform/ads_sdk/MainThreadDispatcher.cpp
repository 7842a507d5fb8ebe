/*
 * Keeps a mutex-guarded queue of callables that one thread fills with Post and another empties
 * with Drain. The queue and its mutex are function-local statics, created on first use, so posting
 * works even during static initialisation.
 */
#include "platform/ads_sdk/MainThreadDispatcher.h"

#include <deque>
#include <mutex>

#include "platform/ads_sdk/AdsFrameSystem.h"
#include "platform/ads_sdk/SdkThread.h"

namespace platform::ads {
namespace {
std::mutex& QueueMutex() {
  static std::mutex m;
  return m;
}
std::deque<std::function<void()>>& Queue() {
  static std::deque<std::function<void()>> q;
  return q;
}
}  // namespace

void MainThreadDispatcher::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(QueueMutex());
  Queue().push_back(std::move(work));
}

int MainThreadDispatcher::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(QueueMutex());
    batch.swap(Queue());
  }
  // Runs without the lock, since work that calls Post would otherwise block on the mutex its own
  // thread holds. Clear cannot reach this batch any more.
  for (auto& w : batch) w();
  return int(batch.size());
}

int MainThreadDispatcher::PendingCount() {
  std::lock_guard lock(QueueMutex());
  return int(Queue().size());
}

void MainThreadDispatcher::Clear() {
  std::lock_guard lock(QueueMutex());
  Queue().clear();
}

void MainThreadDispatcher::AttachToWorld() {
  if (SdkThread::Get().IsCurrentThread() || !engine::World::Exists()) return;
  engine::World::Get().GetSystem<AdsFrameSystem>();
}

}  // namespace platform::ads
