#include "platform/engine/time/RoutineScheduler.h"

#include <algorithm>

#include "platform/engine/core/ActingObject.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/World.h"

namespace engine {
namespace {

void DestroyChain(Routine::Handle top) {
  // Innermost first: each frame still points at its child while it is torn down.
  Routine::Handle chain[32];
  int n = 0;
  std::vector<Routine::Handle> deep;
  for (Routine::Handle h = top; h; h = h.promise().child) {
    if (n < 32)
      chain[n++] = h;
    else
      deep.push_back(h);
  }
  for (auto it = deep.rbegin(); it != deep.rend(); ++it) it->destroy();
  while (n > 0) chain[--n].destroy();
}

Routine::Handle Innermost(Routine::Handle h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() { EndAll(); }

Coroutine RoutineScheduler::Start(Component* owner, Routine r) {
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = uint32_t(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[i];
  s.owner = owner;
  s.top = r.Release();
  s.leaf = s.top;
  s.live = true;
  s.running = false;
  s.stopped = false;
  s.queuedForEndOfFrame = false;
  s.prevOfOwner = kNone;
  s.nextOfOwner = owner->firstRoutine_;
  if (owner->firstRoutine_ != kNone) slots_[owner->firstRoutine_].prevOfOwner = i;
  owner->firstRoutine_ = i;
  order_.push_back(i);
  Coroutine handle{(uint64_t(s.generation) << 32) | (uint64_t(i) + 1)};
  Resume(i, s.top);
  return handle;
}

inline void RoutineScheduler::Resume(uint32_t i, Routine::Handle h) {
  slots_[i].running = true;
  ActingObject acting(slots_[i].owner);
  for (;;) {
    // Only a condition holds anything to let go of; every other wait is
    // simply overwritten by the routine's next one.
    auto& promise = h.promise();
    if (promise.wait == Routine::WaitKind::Until) promise.ClearWait();
    h.resume();
    // The routine may have started others: slots_ may have moved.
    if (slots_[i].stopped) break;
    if (!h.done()) break;
    Routine::Handle parent = h.promise().parent;
    if (!parent) break;
    h.destroy();
    parent.promise().child = {};
    h = parent;
  }
  Slot& s = slots_[i];
  s.running = false;
  // h stopped short of its end, or it is the top routine and has ended.
  if (s.stopped || h.done()) {
    End(i);
    return;
  }
  auto& p = h.promise();
  if (p.child) {
    h = Innermost(h);
  } else if (p.wait != Routine::WaitKind::EndOfFrame) {
    s.leaf = h;  // the common case: waiting again where it was
    return;
  }
  s.leaf = h;
  if (h.promise().wait == Routine::WaitKind::EndOfFrame && !s.queuedForEndOfFrame) {
    s.queuedForEndOfFrame = true;
    endOfFrame_.push_back(i);
  }
}

void RoutineScheduler::Unlink(uint32_t i) {
  Slot& s = slots_[i];
  if (!s.owner) return;
  if (s.prevOfOwner != kNone)
    slots_[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
  else
    s.owner->firstRoutine_ = s.nextOfOwner;
  if (s.nextOfOwner != kNone) slots_[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
  s.prevOfOwner = s.nextOfOwner = kNone;
  s.owner = nullptr;
}

void RoutineScheduler::End(uint32_t i) {
  Unlink(i);
  Slot& s = slots_[i];
  Routine::Handle top = s.top;
  s.top = s.leaf = {};
  s.live = false;
  s.stopped = false;
  ++s.generation;
  anyEnded_ = true;
  // Its slot is reused only after the next sweep, so the order list never
  // holds one slot twice.
  if (top) DestroyChain(top);
}

// A routine stopped from inside itself ends when it next suspends.
void RoutineScheduler::StopSlot(uint32_t i) {
  Slot& s = slots_[i];
  if (!s.live) return;
  Unlink(i);
  s.stopped = true;
  if (!s.running) End(i);
}

void RoutineScheduler::Stop(Coroutine c) {
  if (!c) return;
  uint32_t i = uint32_t(c.id & 0xffffffffu) - 1;
  uint32_t gen = uint32_t(c.id >> 32);
  if (i < slots_.size() && slots_[i].generation == gen && slots_[i].live) StopSlot(i);
}

void RoutineScheduler::StopAllOf(Component* owner) {
  while (owner->firstRoutine_ != kNone) StopSlot(owner->firstRoutine_);
}

inline bool RoutineScheduler::Ready(const Routine::promise_type& p, double scaled, double unscaled) const {
  using K = Routine::WaitKind;
  if (p.frame >= Time::frameCount) return false;
  switch (p.wait) {
    case K::None:
    case K::NextFrame: return true;
    case K::Scaled: return scaled + 1e-9 >= p.until;
    case K::Realtime: return unscaled + 1e-9 >= p.until;
    case K::Until: return p.ConditionMet();
    default: return false;  // end of frame, or a nested routine still running
  }
}

void RoutineScheduler::ResumeFrame(double scaled, double unscaled) {
  constexpr size_t kAhead = 4;
  size_t n = order_.size();
  for (size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) {
      const Slot& ahead = slots_[order_[k + kAhead]];
      __builtin_prefetch(ahead.owner);
      if (ahead.leaf) __builtin_prefetch(ahead.leaf.address());
    }
    uint32_t i = order_[k];
    Slot& s = slots_[i];
    if (!s.live || s.queuedForEndOfFrame) continue;
    // An owner on its way out (destroyed this frame) never resumes either.
    Component* owner = s.owner;
    if (s.stopped || !owner || owner->destroyPending_ || !owner->objectRunning_) {
      End(i);
      continue;
    }
    // A condition may start routines and move the slots: keep the handle.
    Routine::Handle leaf = s.leaf;
    if (!Ready(leaf.promise(), scaled, unscaled)) continue;
    Resume(i, leaf);
  }
  Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
  if (endOfFrame_.empty()) return;
  eofBatch_.swap(endOfFrame_);
  for (uint32_t i : eofBatch_) {
    Slot& s = slots_[i];
    s.queuedForEndOfFrame = false;
    if (!s.live) {
      anyEnded_ = true;  // its slot can be swept now
      continue;
    }
    Component* owner = s.owner;
    if (s.stopped || !owner || owner->destroyPending_ || !owner->objectRunning_) {
      End(i);
      continue;
    }
    const auto& p = s.leaf.promise();
    // Asked for during this very phase: it waits for the next one.
    if (p.wait != Routine::WaitKind::EndOfFrame || !(p.frame < Time::frameCount || p.until == 0)) {
      if (p.wait == Routine::WaitKind::EndOfFrame) {
        s.queuedForEndOfFrame = true;
        endOfFrame_.push_back(i);
      }
      continue;
    }
    Resume(i, Routine::Handle(s.leaf));
  }
  eofBatch_.clear();
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (!anyEnded_) return;
  anyEnded_ = false;
  std::erase_if(order_, [this](uint32_t i) {
    Slot& s = slots_[i];
    if (s.live || s.queuedForEndOfFrame) return false;
    free_.push_back(i);
    return true;
  });
}

int RoutineScheduler::runningCount() const {
  int n = 0;
  for (uint32_t i : order_)
    if (slots_[i].live && !slots_[i].stopped) ++n;
  return n;
}

void RoutineScheduler::EndAll() {
  for (uint32_t i : order_)
    if (slots_[i].live) End(i);
  order_.clear();
  endOfFrame_.clear();
  free_.clear();
  slots_.clear();
}

}  // namespace engine
