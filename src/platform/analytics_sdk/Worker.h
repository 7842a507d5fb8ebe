#pragma once
#include "platform/engine/core/TaskThread.h"

namespace platform::analytics {

// The service's own thread: requests run here and their completions are
// called here, as the service's callers expect from a device SDK.
using Worker = engine::TaskThread;

}  // namespace platform::analytics
