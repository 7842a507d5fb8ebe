#pragma once

// Registers the player tram's and the cameras' components with the type registry.
void RegisterTramTypes();
