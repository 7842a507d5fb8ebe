#pragma once
#include "app/AppOptions.h"

namespace app {

// Runs the game in a desktop window until it is closed or the game quits.
// Returns the process exit status.
int RunDesktop(const AppOptions& options);

}  // namespace app
