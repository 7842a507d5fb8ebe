#include "platform/ads_sdk/AdsFrameSystem.h"

#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/engine/time/Time.h"

namespace platform::ads {

void AdsFrameSystem::OnInput() {
  EventDelivery::DeliverDue(engine::Time::unscaledTimeAsDouble);
  MainThreadDispatcher::Drain();
  AdOverlayHost::Tick(engine::Time::unscaledDeltaTime);
}

}  // namespace platform::ads
