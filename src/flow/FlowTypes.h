#pragma once

// Registers the game-flow components (levels, loading) with the type registry.
void RegisterFlowTypes();
