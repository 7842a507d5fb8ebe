#pragma once
#include <functional>

#include "ads/AdRequestContract.h"

namespace Vantoro::AdMob {

using AdCallback = ads::AdCallback;

// One callback that runs `a`, then `b`; an empty part is skipped.
AdCallback Combine(AdCallback a, AdCallback b);
AdCallback Combine(AdCallback a, AdCallback b, AdCallback c);

// Runs `work` on the main thread at the next frame (the SDK's main-thread
// executor). Safe from any thread.
void MainThreadHop(std::function<void()> work);

// The retry delay after `failures` consecutive failed loads: 2, 4, 8, 16, 32,
// then 64 seconds of game time.
float BackOffDelay(int failures);

}  // namespace Vantoro::AdMob
