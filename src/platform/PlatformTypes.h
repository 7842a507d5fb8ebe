#pragma once

namespace platform {

// Registers with the type registry every type the program links that
// registers beside its own definition (the engine's, the packages' and, in a
// program with the game, the game's), so that content can name them. Safe to
// call more than once.
void RegisterPlatformTypes();

}  // namespace platform
