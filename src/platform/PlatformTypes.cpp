#include "platform/PlatformTypes.h"

#include "platform/ads_sdk/AdsSdkTypes.h"
#include "platform/engine/CoreTypes.h"

namespace platform {

void RegisterPlatformTypes() {
  engine::RegisterCoreTypes();
  ads::RegisterAdsSdkTypes();
}

}  // namespace platform
