#pragma once
#include "platform/web/window/WebEvents.h"

namespace app {

// The game's answers to the page's key and focus questions: the keys the
// comfort settings bound, and the app's focus for the ads and the pause.
platform::web::WebEventHooks WebGameHooks();

}  // namespace app
