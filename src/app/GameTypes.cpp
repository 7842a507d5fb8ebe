/*
 * Registers component types by calling the registration function of each module, the platform's
 * first and then those of the game.
 */
#include "app/GameTypes.h"

#include "platform/PlatformTypes.h"
#include "economy/EconomyTypes.h"
#include "flow/FlowTypes.h"
#include "services/ServiceTypes.h"
#include "tram/TramTypes.h"
#include "world/WorldTypes.h"

namespace app {

void RegisterAllTypes() {
  platform::RegisterPlatformTypes();
  RegisterServiceTypes();
  RegisterFlowTypes();
  RegisterTramTypes();
  RegisterEconomyTypes();
  RegisterWorldTypes();
}

}  // namespace app
