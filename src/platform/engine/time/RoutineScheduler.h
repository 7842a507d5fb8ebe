#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/time/Routine.h"

namespace engine {

// Runs the routines started on components. Each routine has a slot that is
// reused once it ends; the slots live in one array walked in start order, so
// a frame's resumes touch no heap entries and allocate nothing. Routines of
// one owner are linked through their slots: stopping an owner's routines
// costs only its own.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  Coroutine Start(Component* owner, Routine r);
  void Stop(Coroutine c);
  void StopAllOf(Component* owner);
  // The update-phase pass (everything but end-of-frame waits) or the
  // end-of-frame pass. Times are the world's scaled and unscaled clocks.
  void ResumeFrame(double scaledTime, double unscaledTime);
  void ResumeEndOfFrame();
  int runningCount() const;
  // Ends every routine without resuming it (the world is closing).
  void EndAll();

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Slot {
    Component* owner = nullptr;
    Routine::Handle top;
    Routine::Handle leaf;  // the innermost running nested routine
    uint32_t generation = 1;
    uint32_t prevOfOwner = kNone;
    uint32_t nextOfOwner = kNone;
    bool live = false;
    bool running = false;
    bool stopped = false;
    bool queuedForEndOfFrame = false;
  };

  void Resume(uint32_t i, Routine::Handle h);
  void End(uint32_t i);
  void StopSlot(uint32_t i);
  void Unlink(uint32_t i);
  bool Ready(const Routine::promise_type& p, double scaled, double unscaled) const;
  void Sweep();

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;       // live slots in start order
  std::vector<uint32_t> endOfFrame_;  // slots waiting for the end of this frame
  std::vector<uint32_t> eofBatch_;
  bool anyEnded_ = false;
};

}  // namespace engine
