#include "app/GameTypes.h"

#include "platform/PlatformTypes.h"

namespace app {

void RegisterAllTypes() {
  platform::RegisterPlatformTypes();
}

}  // namespace app
