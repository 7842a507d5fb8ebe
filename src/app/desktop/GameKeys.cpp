#include "app/desktop/GameKeys.h"

#include "app/GameKeyHooks.h"

namespace app {

platform::desktop::DesktopEventHooks GameEventHooks() {
  platform::desktop::DesktopEventHooks hooks;
  FillGameKeyHooks(hooks);
  return hooks;
}

}  // namespace app
