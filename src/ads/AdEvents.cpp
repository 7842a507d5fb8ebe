#include "ads/AdEvents.h"

namespace Vantoro::AdMob {

void AdEvents::Reflect(engine::TypeBuilder<AdEvents>& t) {
  t.field("OnAdRequested", &AdEvents::OnAdRequested)
      .field("OnAdLoadSuccess", &AdEvents::OnAdLoadSuccess)
      .field("OnAdLoadFail", &AdEvents::OnAdLoadFail)
      .field("OnAdCalled", &AdEvents::OnAdCalled)
      .field("OnAdOpen", &AdEvents::OnAdOpen)
      .field("OnAdClose", &AdEvents::OnAdClose)
      .field("OnAdViewSuccess", &AdEvents::OnAdViewSuccess)
      .field("OnAdViewFail", &AdEvents::OnAdViewFail)
      .field("OnRewardGranted", &AdEvents::OnRewardGranted);
}

}  // namespace Vantoro::AdMob
