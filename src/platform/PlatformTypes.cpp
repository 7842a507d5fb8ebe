#include "platform/PlatformTypes.h"

#include "platform/ads_sdk/AdsSdkTypes.h"
#include "platform/engine/CoreTypes.h"
#include "platform/store/StoreTypes.h"
#include "platform/engine/ui/UiTypes.h"

namespace platform {

void RegisterPlatformTypes() {
  engine::RegisterCoreTypes();
  engine::RegisterUiTypes();
  ads::RegisterAdsSdkTypes();
  store::RegisterStoreTypes();
}

}  // namespace platform
