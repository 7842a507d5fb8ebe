#pragma once
#include "app/AppOptions.h"

namespace app {

// Runs the game on the virtual clock with no window and no sound; with
// --autoplay the built-in driver plays and a report is printed at the end.
int RunHeadless(const AppOptions& options);

}  // namespace app
