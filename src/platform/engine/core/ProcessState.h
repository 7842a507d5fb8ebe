#pragma once

namespace engine {

// State kept in statics for the whole process that belongs to the running
// world: broadcast subscribers and the event list, the physics query switch,
// layer names, quality level and preset, fog and light, frame times, the log
// switch, settings overrides, and the SDK stand-ins and services (their
// scripts, the analytics service, a forced network state). Each holder
// registers how to put its state back; closing a world puts everything back,
// so the next world starts as a fresh game would, and no test has to clean up
// after another. What start-up configures before a world (the settings, the
// analytics and ad services, layer names from the settings) it configures
// again before the next one. State a class keeps for its instances (the
// singletons' Instance/Main, lists of live objects, game flags) is held by the
// world itself: see WorldLocal.
class ProcessState {
 public:
  using Reset = void (*)();
  // Registering the same function twice keeps one entry.
  static void ResetWhenWorldCloses(Reset reset);
  // Called by the world's destructor, after every object is gone.
  static void WorldClosed();
};

}  // namespace engine
