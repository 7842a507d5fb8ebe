#pragma once

namespace engine {

// State kept in statics for the whole process (broadcast subscribers,
// physics query switches, hooks installed by tools) that belongs to the
// running world. Each holder registers how to put its state back; closing a
// world puts everything back, so the next world starts as a fresh game
// would, and no test has to clean up after another.
class ProcessState {
 public:
  using Reset = void (*)();
  // Registering the same function twice keeps one entry.
  static void ResetWhenWorldCloses(Reset reset);
  // Called by the world's destructor, after every object is gone.
  static void WorldClosed();
};

}  // namespace engine
