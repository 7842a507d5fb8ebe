#pragma once
#include "app/AppOptions.h"

namespace app {

// Runs the game in the page: boots it, hands the page's frames to it and
// returns at once (the browser calls back for every frame). A run with
// --autoplay or --script plays on the fixed step as fast as the page allows
// and ends with the same short report the native build prints, and its JSON
// in --report; the page reads both (see page/tramline-page.js).
void StartWebApp(const AppOptions& options);

}  // namespace app
