#include "app/web/WebGameKeys.h"

#include "app/GameKeyHooks.h"

namespace app {

platform::web::WebEventHooks WebGameHooks() {
  platform::web::WebEventHooks hooks;
  FillGameKeyHooks(hooks);
  return hooks;
}

}  // namespace app
