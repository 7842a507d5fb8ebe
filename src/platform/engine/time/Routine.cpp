/*
 * Records what a routine waits for and leaves the waking to the scheduler. An awaited condition or
 * end of frame passes through await_transform, which stores the kind of wait and the current frame
 * in the promise and suspends. A nested routine instead runs at once, linked to its parent in both
 * directions.
 */
#include "platform/engine/time/Routine.h"

#include <exception>

#include "platform/engine/core/Debug.h"
#include "platform/engine/time/RoutineFramePool.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/World.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void* Routine::promise_type::operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  RoutineFramePool::Free(p, size);
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Throwing the current exception again lets the handlers sort it by type. It is swallowed
    // after logging, so the coroutine reaches its final suspend and a waiting parent carries on.
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("A routine stopped on an exception: ") + e.what());
  } catch (...) {
    Debug::LogError("A routine stopped on an exception");
  }
}

std::suspend_always Routine::promise_type::WaitOnCondition() {
  wait = WaitKind::Until;
  // The scheduler skips a wait begun in the current frame, so even a condition that already holds
  // is first polled in the next one.
  frame = Time::frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  predicate = std::move(w.predicate);
  negate = false;
  return WaitOnCondition();
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  predicate = std::move(w.predicate);
  negate = true;
  return WaitOnCondition();
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  wait = WaitKind::EndOfFrame;
  frame = Time::frameCount;
  // Asked for during the end-of-frame phase itself: wait for the next one.
  until = World::inEndOfFramePhase ? 1 : 0;
  return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine r) {
  // Release empties r, so its destructor leaves the coroutine to the awaiter.
  return ChildAwaiter{r.Release()};
}

bool Routine::promise_type::ChildAwaiter::await_suspend(Handle parentHandle) noexcept {
  auto& pp = parentHandle.promise();
  pp.wait = WaitKind::Child;
  pp.child = child;
  child.promise().parent = parentHandle;
  child.resume();
  // A child that ended without waiting is freed here, and returning false continues the parent in
  // the same frame.
  if (child.done()) {
    child.destroy();
    pp.child = {};
    pp.wait = WaitKind::None;
    return false;
  }
  return true;
}

void Time::Reset() {
  deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = 0;
  timeAsDouble = unscaledTimeAsDouble = 0;
  frameCount = 0;
  timeScale = 1;
  maximumDeltaTime = 1.f / 3.f;
}

}  // namespace engine
