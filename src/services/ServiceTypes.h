#pragma once

// Registers the shared services' components and assets with the type registry.
void RegisterServiceTypes();
