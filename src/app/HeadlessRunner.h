#pragma once
#include "app/AppOptions.h"

namespace app {

// Runs the game on the virtual clock with no window and no sound. With
// --script or --autoplay the run ends when they are done, with a short
// report on stdout (and --report's JSON); the exit status says whether the
// script and the player reached their goal.
int RunHeadless(const AppOptions& options);

}  // namespace app
