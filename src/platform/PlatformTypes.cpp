#include "platform/PlatformTypes.h"

#include "platform/engine/CoreTypes.h"

namespace platform {

void RegisterPlatformTypes() {
  engine::RegisterCoreTypes();
}

}  // namespace platform
