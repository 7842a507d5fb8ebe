/*
 * Passes one focus change on in order: to an active input recording, to the world if one exists,
 * and to the ads notifier, which is told even without a world.
 */
#include "app/AppFocus.h"

#include "app/InputRecording.h"
#include "platform/ads_sdk/AppStateEventNotifier.h"
#include "platform/engine/core/World.h"

namespace app {

void SendAppFocus(bool focused) {
  if (InputRecording* r = InputRecording::active()) r->NoteFocus(focused);
  if (engine::World::Exists()) {
    engine::World::Get().SendApplicationFocus(focused);
    engine::World::Get().SendApplicationPause(!focused);
  }
  platform::ads::AppStateEventNotifier::NotifyAppState(focused ? platform::ads::AppState::Foreground
                                                               : platform::ads::AppState::Background);
}

}  // namespace app
