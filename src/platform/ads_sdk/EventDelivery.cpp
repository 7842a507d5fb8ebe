#include "platform/ads_sdk/EventDelivery.h"

#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/SdkThread.h"

namespace platform::ads {

bool EventDelivery::ToMainThread() {
  return MobileAds::RaiseAdEventsOnMainThread() && !HouseAdScript::WorkerThreadOnly();
}

namespace {
void PostAfter(std::chrono::milliseconds delay, std::function<void()> fn) {
  if (!fn) return;
  // The thread is chosen when the result is ready, as the game may turn the
  // switch on while a request is in flight.
  SdkThread::Get().Post(delay, [fn = std::move(fn)]() mutable {
    if (EventDelivery::ToMainThread())
      MainThreadDispatcher::Post(std::move(fn));
    else
      fn();
  });
}
}  // namespace

void EventDelivery::Event(std::function<void()> raise) { PostAfter(std::chrono::milliseconds(0), std::move(raise)); }

void EventDelivery::Completion(std::chrono::milliseconds latency, std::function<void()> complete) {
  if (!complete) return;
  std::function<void()> deliver = [complete = std::move(complete)]() mutable {
    if (EventDelivery::ToMainThread())
      MainThreadDispatcher::Post(std::move(complete));
    else
      complete();
  };
  if (HouseAdScript::HoldCompletion(deliver)) return;
  SdkThread::Get().Post(latency + HouseAdScript::CompletionDelay(), std::move(deliver));
}

}  // namespace platform::ads
