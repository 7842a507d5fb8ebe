#pragma once
#include "platform/engine/core/TaskThread.h"

namespace platform::ads {

// The SDK's own thread: ad requests run here and, unless the game asks for
// main-thread events, completions and events are called here too. Tasks run
// one at a time by due time, then by posting order, so the events of one ad
// arrive in the order they were raised.
struct SdkThread {
  static engine::TaskThread& Get();
};

}  // namespace platform::ads
