#include "platform/PlatformTypes.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/CoreTypes.h"

namespace platform {

void RegisterPlatformTypes() {
  engine::RegisterCoreTypes();
  // Every other type registers beside its own definition (TL_REGISTER_TYPE).
  engine::RegisterQueuedTypes();
}

}  // namespace platform
