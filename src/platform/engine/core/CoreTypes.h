#pragma once

namespace engine {

// Registers the engine's own types (GameObject, Transform) with the type
// registry. Safe to call more than once.
void RegisterCoreTypes();

}  // namespace engine
