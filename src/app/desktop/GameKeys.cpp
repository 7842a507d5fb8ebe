#include "app/desktop/GameKeys.h"

#include "app/AppFocus.h"
#include "tram/ComfortPrefs.h"

namespace app {

platform::desktop::DesktopEventHooks GameEventHooks() {
  platform::desktop::DesktopEventHooks hooks;
  hooks.takeKey = [](engine::KeyCode key) { return comfort::TakeKeyForRebind(key); };
  hooks.pauseKey = [] { return comfort::BoundKey(comfort::Binding::Pause); };
  hooks.driveKey = [] { return comfort::BoundKey(comfort::Binding::Drive); };
  hooks.focusChanged = [](bool focused) { SendAppFocus(focused); };
  return hooks;
}

}  // namespace app
