#pragma once
#include <memory>

#include "app/AppOptions.h"
#include "platform/engine/time/Clock.h"
#include "platform/engine/core/World.h"

namespace app {

// Everything that happens before the first frame: the data folder, the
// preferences store, type registration, the SDK stand-ins configured from
// settings, and a world with the loading scene queued.
std::unique_ptr<engine::World> Boot(const AppOptions& options, std::unique_ptr<engine::Clock> clock);
// Saves and stops the services; call after the last frame.
void Shutdown(std::unique_ptr<engine::World>& world);

// Applies the options that only touch process-wide state (paths, memory
// override); Boot calls it, tests may too.
void ApplyOptions(const AppOptions& options);

}  // namespace app
