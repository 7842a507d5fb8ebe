#include "app/GameTypes.h"

#include "platform/PlatformTypes.h"
#include "services/ServiceTypes.h"

namespace app {

void RegisterAllTypes() {
  platform::RegisterPlatformTypes();
  RegisterServiceTypes();
}

}  // namespace app
