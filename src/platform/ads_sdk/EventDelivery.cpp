#include "platform/ads_sdk/EventDelivery.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/SdkThread.h"
#include "platform/engine/time/Time.h"

namespace platform::ads {

bool EventDelivery::ToMainThread() {
  return MobileAds::RaiseAdEventsOnMainThread() && !HouseAdScript::WorkerThreadOnly();
}

namespace {
std::atomic<bool> gameClock{false};

// Answers waiting on the game's clock, by due time then by the order sent.
struct GameClockQueue {
  std::mutex mutex;
  std::map<std::pair<double, std::uint64_t>, std::function<void()>> due;
  std::uint64_t sent = 0;
};
GameClockQueue& Waiting() {
  static GameClockQueue q;
  return q;
}

void AtGameTime(std::chrono::nanoseconds delay, std::function<void()> fn) {
  const double at = engine::Time::unscaledTimeAsDouble + std::chrono::duration<double>(delay).count();
  MainThreadDispatcher::AttachToWorld();
  GameClockQueue& q = Waiting();
  std::lock_guard lock(q.mutex);
  q.due.emplace(std::pair{at, q.sent++}, std::move(fn));
}

// Posted or run where the game asked for its events, once it is due.
std::function<void()> Delivered(std::function<void()> fn) {
  return [fn = std::move(fn)]() mutable {
    if (EventDelivery::ToMainThread())
      MainThreadDispatcher::Post(std::move(fn));
    else
      fn();
  };
}

void PostAfter(std::chrono::milliseconds delay, std::function<void()> fn) {
  if (!fn) return;
  if (EventDelivery::OnGameClock()) return AtGameTime(delay, Delivered(std::move(fn)));
  // The thread is chosen when the result is ready, as the game may turn the
  // switch on while a request is in flight.
  SdkThread::Get().Post(delay, Delivered(std::move(fn)));
}
}  // namespace

void EventDelivery::Event(std::function<void()> raise) { PostAfter(std::chrono::milliseconds(0), std::move(raise)); }

void EventDelivery::Completion(std::chrono::milliseconds latency, std::function<void()> complete) {
  if (!complete) return;
  std::function<void()> deliver = Delivered(std::move(complete));
  if (HouseAdScript::HoldCompletion(deliver)) return;
  if (OnGameClock()) return AtGameTime(latency + HouseAdScript::CompletionDelay(), std::move(deliver));
  SdkThread::Get().Post(latency + HouseAdScript::CompletionDelay(), std::move(deliver));
}

void EventDelivery::UseGameClock(bool on) { gameClock = on; }
bool EventDelivery::OnGameClock() { return gameClock; }

int EventDelivery::DeliverDue(double now) {
  GameClockQueue& q = Waiting();
  int ran = 0;
  // One at a time and unlocked: an answer may send the next request, which
  // comes due no earlier than now and, if it is due now, runs this frame.
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard lock(q.mutex);
      if (q.due.empty() || q.due.begin()->first.first > now) break;
      next = std::move(q.due.begin()->second);
      q.due.erase(q.due.begin());
    }
    next();
    ++ran;
  }
  return ran;
}

void EventDelivery::DropPending() {
  decltype(GameClockQueue::due) dropped;
  {
    std::lock_guard lock(Waiting().mutex);
    dropped.swap(Waiting().due);
  }
}

}  // namespace platform::ads
