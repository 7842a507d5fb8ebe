/*
 * Moves the live tweens each frame by two routes: the lanes advance those that are simply running,
 * and `ticking_` lists those due a full tick. A frame takes back tweens that left a lane since the
 * last one, runs the lanes, queues the leavers, ticks the list, then sweeps out entries that no
 * longer belong. `tweens_` owns the tweens while `ticking_` holds bare pointers into it, and
 * `queuedForTick_` marks a tween that has an entry there. The controls and queries by id or target
 * walk `tweens_`, so they reach tweens on either route.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"

namespace platform::tween {

TweenManager& TweenManager::Get() { return engine::World::Get().GetSystem<TweenManager>(); }

TweenManager::~TweenManager() {
  // The lanes hand every position back before the tweens can outlive us.
  for (auto& t : tweens_) t->LeaveLane();
}

void TweenManager::Add(TweenPtr t) {
  if (!t) return;
  // The flag keeps a tween to one entry in `ticking_`; a second entry would advance it twice in a
  // frame.
  if (!t->queuedForTick_) {
    t->queuedForTick_ = true;
    ticking_.push_back(t.get());
  }
  tweens_.push_back(std::move(t));
}

void TweenManager::TakeReturned() {
  auto& back = lanes_.returned();
  // A tween can come back while its old entry is still waiting for the sweep, so the flag is
  // tested before it is queued.
  for (Tween* t : back)
    if (!t->queuedForTick_) {
      t->queuedForTick_ = true;
      ticking_.push_back(t);
    }
  back.clear();
}

void TweenManager::OnTweens() {
  const float scaled = engine::Time::deltaTime;
  const float unscaled = engine::Time::unscaledDeltaTime;
  TakeReturned();
  leavers_.clear();
  lanes_.Run(scaled, unscaled, leavers_);
  // The lanes list leavers without advancing them, so they must be queued before `n` is read:
  // their full tick then covers this same frame and no time is lost.
  for (Tween* t : leavers_)
    if (!t->queuedForTick_) {
      t->queuedForTick_ = true;
      ticking_.push_back(t);
    }
  // Index loop over the tweens present at the start: callbacks may add more
  // (they start moving next frame).
  const size_t n = ticking_.size();
  bool changed = false, died = false;
  for (size_t i = 0; i < n; ++i) {
    Tween* t = ticking_[i];
    // The lanes move this one, so a full tick as well would count its time twice; `changed` gets
    // the entry swept out below.
    if (t->InLane()) {
      changed = true;
      continue;
    }
    // The tests run left to right, so a nested or inactive tween is never ticked here. A false
    // result from `Tick` counts as a death too.
    if (t->IsNested() || !t->IsActive() || !t->Tick(t->isUnscaled() ? unscaled : scaled)) {
      changed = died = true;
      continue;
    }
    // Tried after the tick, so the lane takes over from the position just reached. The entry stays
    // until the sweep, because erasing it here would shift the indices of the loop.
    if (t->TryEnterLane(lanes_)) changed = true;
  }
  // Controls run by callbacks may have taken tweens out of the lanes again.
  TakeReturned();
  if (!changed) return;
  // Looks at each tween's state now, not at what the loop saw: one that entered a lane at index 0
  // and was taken out by a callback at index 3 still has its flag and its entry, and is kept once.
  // This sweep must come before the one over `tweens_`, which may free tweens that these pointers
  // lead to.
  std::erase_if(ticking_, [](Tween* t) {
    if (!t->InLane() && t->IsActive() && !t->IsNested()) return false;
    t->queuedForTick_ = false;
    return true;
  });
  // Only a death changes the list of every tween; entering a lane does not.
  if (died) std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->IsNested(); });
}

// Matching widens from game object to component only: a game object finds a tween on its
// transform, but the transform does not find a tween on a sibling component. A target that does
// not resolve to a component fails the second test.
bool TweenManager::Matches(const Tween& t, const engine::Object* target) {
  if (!target || !t.HasTarget()) return false;
  if (t.target() == target->handle()) return true;
  if (auto* go = dynamic_cast<const engine::GameObject*>(target)) {
    auto* c = dynamic_cast<engine::Component*>(engine::Object::Resolve(t.target()));
    return c && c->gameObject() == go;
  }
  return false;
}

// State and id are tested when each tween is reached, not when the copy is made. If three tweens
// share an id and the first one's callback kills the second, `fn` runs twice and the result is 2.
// The copied pointers also keep every tween alive until the walk ends.
template <class Fn>
int TweenManager::ForId(const std::string& id, Fn fn) {
  int count = 0;
  // Snapshot: a control may run callbacks that add or kill tweens.
  auto all = tweens_;
  for (auto& t : all)
    if (t->IsActive() && !t->IsNested() && t->id() == id) {
      fn(*t);
      ++count;
    }
  return count;
}

template <class Fn>
int TweenManager::ForTarget(const engine::Object* target, Fn fn) {
  int count = 0;
  auto all = tweens_;
  for (auto& t : all)
    if (t->IsActive() && !t->IsNested() && Matches(*t, target)) {
      fn(*t);
      ++count;
    }
  return count;
}

int TweenManager::Kill(const std::string& id, bool complete) {
  return ForId(id, [complete](Tween& t) { t.Kill(complete); });
}
int TweenManager::Kill(const engine::Object* target, bool complete) {
  return ForTarget(target, [complete](Tween& t) { t.Kill(complete); });
}
// Tweens that callbacks add during the walk are not in the copy, so they survive it.
int TweenManager::KillAll(bool complete) {
  int count = 0;
  auto all = tweens_;
  for (auto& t : all)
    if (t->IsActive() && !t->IsNested()) {
      t->Kill(complete);
      ++count;
    }
  return count;
}
int TweenManager::Play(const std::string& id) {
  return ForId(id, [](Tween& t) { t.Play(); });
}
int TweenManager::Pause(const std::string& id) {
  return ForId(id, [](Tween& t) { t.Pause(); });
}
int TweenManager::PlayForward(const std::string& id) {
  return ForId(id, [](Tween& t) { t.PlayForward(); });
}
int TweenManager::PlayBackwards(const std::string& id) {
  return ForId(id, [](Tween& t) { t.PlayBackwards(); });
}
int TweenManager::Restart(const std::string& id) {
  return ForId(id, [](Tween& t) { t.Restart(); });
}
int TweenManager::Rewind(const std::string& id) {
  return ForId(id, [](Tween& t) { t.Rewind(); });
}
int TweenManager::Complete(const std::string& id) {
  return ForId(id, [](Tween& t) { t.Complete(); });
}
int TweenManager::Pause(const engine::Object* target) {
  return ForTarget(target, [](Tween& t) { t.Pause(); });
}
int TweenManager::Play(const engine::Object* target) {
  return ForTarget(target, [](Tween& t) { t.Play(); });
}

// The returned pointers share ownership, so a tween held by the caller outlives its removal from
// the manager.
std::vector<TweenPtr> TweenManager::TweensById(const std::string& id) const {
  std::vector<TweenPtr> out;
  for (auto& t : tweens_)
    if (t->IsActive() && !t->IsNested() && t->id() == id) out.push_back(t);
  return out;
}
std::vector<TweenPtr> TweenManager::TweensOfTarget(const engine::Object* target) const {
  std::vector<TweenPtr> out;
  for (auto& t : tweens_)
    if (t->IsActive() && !t->IsNested() && Matches(*t, target)) out.push_back(t);
  return out;
}
// Asks for `IsPlaying`, where `TweensById` asks for `IsActive`: an active tween that is not
// playing is listed there but gives false here.
bool TweenManager::IsTweening(const std::string& id) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const TweenPtr& t) { return t->IsPlaying() && !t->IsNested() && t->id() == id; });
}
bool TweenManager::IsTweening(const engine::Object* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const TweenPtr& t) { return t->IsPlaying() && !t->IsNested() && Matches(*t, target); });
}
int TweenManager::ActiveCount() const {
  return int(std::count_if(tweens_.begin(), tweens_.end(),
                           [](const TweenPtr& t) { return t->IsActive() && !t->IsNested(); }));
}
int TweenManager::PlayingCount() const {
  return int(std::count_if(tweens_.begin(), tweens_.end(),
                           [](const TweenPtr& t) { return t->IsPlaying() && !t->IsNested(); }));
}

}  // namespace platform::tween
