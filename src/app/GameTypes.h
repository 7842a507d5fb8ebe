#pragma once

namespace app {

// Registers the engine's and the game's component types, so scenes and
// templates can name them. Safe to call more than once.
void RegisterAllTypes();

}  // namespace app
