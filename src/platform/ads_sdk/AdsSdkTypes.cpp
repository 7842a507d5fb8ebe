/*
 * Registers OverlayView under the name by which content refers to it.
 */
#include "platform/ads_sdk/AdsSdkTypes.h"

#include "platform/ads_sdk/OverlayView.h"

namespace platform::ads {

void RegisterAdsSdkTypes() { engine::RegisterType<OverlayView>("OverlayView"); }

}  // namespace platform::ads
