#include "app/web/WebGameKeys.h"

#include "app/AppFocus.h"
#include "tram/ComfortPrefs.h"

namespace app {

platform::web::WebEventHooks WebGameHooks() {
  platform::web::WebEventHooks hooks;
  hooks.takeKey = [](engine::KeyCode key) { return comfort::TakeKeyForRebind(key); };
  hooks.pauseKey = [] { return comfort::BoundKey(comfort::Binding::Pause); };
  hooks.driveKey = [] { return comfort::BoundKey(comfort::Binding::Drive); };
  hooks.focusChanged = [](bool focused) { SendAppFocus(focused); };
  return hooks;
}

}  // namespace app
