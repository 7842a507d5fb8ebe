#pragma once

namespace engine {

// State kept in statics for the whole process that belongs to the running
// world: broadcast subscribers and the event list, the physics query switch,
// layer names, quality level and preset, fog and light. Each holder registers
// how to put its state back; closing a world puts everything back, so the
// next world starts as a fresh game would, and no test has to clean up after
// another. Singletons' Instance/Main references need nothing: they read null
// once their object is gone. What start-up configures before a world (the
// settings, the analytics and ad services, layer names from the settings) it
// configures again before the next one.
class ProcessState {
 public:
  using Reset = void (*)();
  // Registering the same function twice keeps one entry.
  static void ResetWhenWorldCloses(Reset reset);
  // Called by the world's destructor, after every object is gone.
  static void WorldClosed();
};

}  // namespace engine
