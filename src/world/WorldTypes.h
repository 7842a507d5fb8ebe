#pragma once

// Registers the level world's components (stations, traffic, collisions,
// collectables, power-ups and effects) with the type registry.
void RegisterWorldTypes();
