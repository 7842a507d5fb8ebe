#pragma once

namespace platform {

// Registers every engine and package type with the type registry, so that
// content can name them. Safe to call more than once.
void RegisterPlatformTypes();

}  // namespace platform
