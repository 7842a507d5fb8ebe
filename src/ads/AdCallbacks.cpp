/*
 * Joins ad callbacks into one, passes work to the main thread and works out the retry delay.
 */
#include "ads/AdCallbacks.h"

#include <algorithm>
#include <cmath>

#include "platform/ads_sdk/MainThreadDispatcher.h"

namespace Vantoro::AdMob {

AdCallback Combine(AdCallback a, AdCallback b) {
  if (!a) return b;
  if (!b) return a;
  return [a = std::move(a), b = std::move(b)] {
    a();
    b();
  };
}

AdCallback Combine(AdCallback a, AdCallback b, AdCallback c) {
  return Combine(Combine(std::move(a), std::move(b)), std::move(c));
}

void MainThreadHop(std::function<void()> work) {
  if (!work) return;
  platform::ads::MainThreadDispatcher::AttachToWorld();
  platform::ads::MainThreadDispatcher::Post(std::move(work));
}

// The clamp holds the exponent between 1 and 6: 0 failures still wait 2 seconds, 9 wait 64.
float BackOffDelay(int failures) { return std::pow(2.f, float(std::clamp(failures, 1, 6))); }

}  // namespace Vantoro::AdMob
