#pragma once

// Registers the coin store and its win-panel coin burst with the type registry.
void RegisterEconomyTypes();
