#include "app/AppFocus.h"

#include "platform/ads_sdk/AppStateEventNotifier.h"
#include "platform/engine/World.h"

namespace app {

void SendAppFocus(bool focused) {
  if (engine::World::Exists()) {
    engine::World::Get().SendApplicationFocus(focused);
    engine::World::Get().SendApplicationPause(!focused);
  }
  platform::ads::AppStateEventNotifier::NotifyAppState(focused ? platform::ads::AppState::Foreground
                                                               : platform::ads::AppState::Background);
}

}  // namespace app
