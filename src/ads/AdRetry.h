#pragma once
#include "ads/AdCallbacks.h"
#include "platform/engine/core/Component.h"

// The retry policy of every ad owner, kept for the owner as a whole and for
// each of its units: a count of the loads that failed in a row and the one
// retry pending.
namespace Vantoro::AdMob::ad_retry {

// After one more failed load: `reload` is scheduled BackOffDelay(failures)
// seconds of game time on, in place of any retry still pending; `offline`
// runs instead when the device has no connection then. Without the ad
// manager nothing is scheduled and the failure is not counted.
void BackOff(int& failures, engine::Coroutine& pending, AdCallback reload, AdCallback offline);

// A load that succeeded, or a retry that found no connection: the count
// starts over and the pending retry is stopped from the next frame (it may
// be the routine asking).
void Reset(int& failures, engine::Coroutine& pending);

}  // namespace Vantoro::AdMob::ad_retry
