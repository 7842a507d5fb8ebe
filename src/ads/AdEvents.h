#pragma once
#include "platform/engine/core/PersistentEvent.h"

namespace Vantoro::AdMob {

// The facade's event lists of one ad format: calls set in the scene plus
// listeners other components add at run time. Invoked on the main thread.
struct AdEvents {
  engine::PersistentEvent<> OnAdRequested;    // a request went out
  engine::PersistentEvent<> OnAdLoadSuccess;
  engine::PersistentEvent<> OnAdLoadFail;
  engine::PersistentEvent<> OnAdCalled;       // a display was asked for, before any availability test
  engine::PersistentEvent<> OnAdOpen;
  engine::PersistentEvent<> OnAdClose;
  engine::PersistentEvent<> OnAdViewSuccess;  // impression recorded
  engine::PersistentEvent<> OnAdViewFail;     // failed to show
  engine::PersistentEvent<> OnRewardGranted;

  static void Reflect(engine::TypeBuilder<AdEvents>& t);
};

}  // namespace Vantoro::AdMob
