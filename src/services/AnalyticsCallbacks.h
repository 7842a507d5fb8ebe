#pragma once
#include <functional>
#include <string>

#include "platform/engine/core/Object.h"

namespace Vantoro::Firebase {

// A callback that logs the analytics event `eventName` from `sender` when it
// runs, or nothing once the sender is gone: an ad's callbacks may come after
// the screen that asked for the ad was destroyed.
std::function<void()> LogLater(engine::Object* sender, std::string eventName);

}  // namespace Vantoro::Firebase
