#pragma once

namespace engine {

// Registers the two types every object is made of (GameObject, Transform).
// The world does it as it is made, before start-up registers the queued
// types: its first object already needs them. Safe to call more than once.
void RegisterCoreTypes();

}  // namespace engine
