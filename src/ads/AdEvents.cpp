/*
 * Registers the event lists of one ad format with the type builder, by member pointer, so that
 * calls set in the scene reach them.
 */
#include "ads/AdEvents.h"

namespace Vantoro::AdMob {

void AdEvents::Reflect(engine::TypeBuilder<AdEvents>& t) {
  t.field<&AdEvents::OnAdRequested>()
      .field<&AdEvents::OnAdLoadSuccess>()
      .field<&AdEvents::OnAdLoadFail>()
      .field<&AdEvents::OnAdCalled>()
      .field<&AdEvents::OnAdOpen>()
      .field<&AdEvents::OnAdClose>()
      .field<&AdEvents::OnAdViewSuccess>()
      .field<&AdEvents::OnAdViewFail>()
      .field<&AdEvents::OnRewardGranted>();
}

}  // namespace Vantoro::AdMob
