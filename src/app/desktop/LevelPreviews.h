#pragma once
#include "app/AppOptions.h"

namespace app {

// `tramline --preview-levels DIR`: draws every level template from above
// through the game's renderer, off screen (SDL's offscreen video driver, an
// EGL pbuffer, when there is no display), one PNG per template with its
// name, track length and the counts of what it holds, and a contact sheet
// of them all (DIR/levels.png). Returns the exit status.
int RunLevelPreviews(const AppOptions& options);

}  // namespace app
