#include "app/GameTypes.h"

#include "platform/PlatformTypes.h"

namespace app {

void RegisterAllTypes() {
  // Every type, the game's among them, registers beside its own definition
  // (TL_REGISTER_TYPE); the game links whole, so each of them is here.
  platform::RegisterPlatformTypes();
}

}  // namespace app
