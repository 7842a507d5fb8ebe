#include "app/GameTypes.h"

#include "platform/PlatformTypes.h"
#include "platform/engine/content/Reflection.h"

namespace app {

void RegisterAllTypes() {
  platform::RegisterPlatformTypes();
  // Every game type registers beside its own definition (TL_REGISTER_TYPE).
  engine::RegisterQueuedTypes();
}

}  // namespace app
