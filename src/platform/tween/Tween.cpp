/*
 * Keeps a tween's time and turns it into rendered values and callbacks. Tick uses up the delay,
 * then moves the position on by the frame time; a sequence's child gets its time through
 * SetNestedTime instead. Both meet in SetFullPosition, which runs Startup once, splits the
 * position into a loop and a time within it, renders, and then fires callbacks. A plainly running
 * tween may hand its clock to a lane, and fullPos_ is not current until it leaves, so calls that
 * change its course leave the lane first. Callbacks may kill the tween, hence the repeated checks
 * of killed_.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/Debug.h"
#include "platform/tween/TweenLanes.h"

namespace platform::tween {
namespace {
// Frame times summed in floating point land a hair short of or past an
// exact end; positions this close count as the end.
constexpr double kTimeEpsilon = 1e-6;
// A loop far shorter than a frame runs its step callback at most this many
// times per frame.
constexpr int64_t kMaxStepCallbacksPerFrame = 1000;
}  // namespace

// The lane's clock holds its own copy of the ease, as it does of the loops and time mode. The
// tween leaves the lane before a change and may enter again later with the new settings.
TweenPtr Tween::SetEase(Ease e) {
  LeaveLane();
  ease_ = e;
  return self();
}
TweenPtr Tween::SetLoops(int count, LoopType type) {
  LeaveLane();
  // Any negative count means endless and is stored as -1; 0 becomes 1, so a finite tween has at
  // least one loop.
  loops_ = count < 0 ? -1 : std::max(1, count);
  loopType_ = type;
  return self();
}
TweenPtr Tween::SetDelay(float seconds) {
  LeaveLane();
  delay_ = std::max(0.f, seconds);
  return self();
}
TweenPtr Tween::SetRelative(bool relative) {
  LeaveLane();
  relative_ = relative;
  return self();
}
TweenPtr Tween::SetUpdate(bool unscaledTime) {
  LeaveLane();
  unscaled_ = unscaledTime;
  return self();
}
TweenPtr Tween::SetId(std::string id) {
  id_ = std::move(id);
  return self();
}
TweenPtr Tween::SetTarget(engine::Object* target) {
  LeaveLane();
  // A handle is kept, not a pointer, so TargetAlive can tell that the object has been destroyed.
  // Null clears the target.
  target_ = target ? target->handle() : engine::Handle{};
  return self();
}
TweenPtr Tween::SetAutoKill(bool autoKill) {
  LeaveLane();
  autoKill_ = autoKill;
  return self();
}
TweenPtr Tween::From() {
  LeaveLane();
  from_ = true;
  return self();
}
// The lane can stay: a tween enters one only after it has started, when this callback is no longer
// due.
TweenPtr Tween::OnStart(Callback cb) {
  onStart_ = std::move(cb);
  return self();
}
TweenPtr Tween::OnUpdate(Callback cb) {
  // An update callback is due on every frame, which TryEnterLane does not accept.
  LeaveLane();
  onUpdate_ = std::move(cb);
  return self();
}
TweenPtr Tween::OnComplete(Callback cb) {
  onComplete_ = std::move(cb);
  return self();
}
TweenPtr Tween::OnStepComplete(Callback cb) {
  LeaveLane();
  onStepComplete_ = std::move(cb);
  return self();
}
TweenPtr Tween::OnKill(Callback cb) {
  onKill_ = std::move(cb);
  return self();
}

Ease Tween::effectiveEase() const { return ease_ == Ease::Unset ? defaultEase() : ease_; }

// The delay counts once, not per loop: 0.5 seconds of delay and 3 loops of 2 seconds make 6.5.
double Tween::FullDuration() const {
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return double(delay_) + double(duration_) * double(loops_);
}

int64_t Tween::LoopsDoneAt(double pos) const {
  // Without a duration there is nothing to divide by, so a finite tween has done all its loops
  // once complete_ is set, and none before.
  if (duration_ <= 0) {
    if (loops_ < 0) return pos > 0 ? 1 : 0;
    return pos >= 0 && complete_ ? loops_ : 0;
  }
  // The small addition lets a quotient a hair under a whole number, such as 2.9999999999, count as
  // 3 finished loops.
  auto done = int64_t(std::floor(pos / duration_ + 1e-9));
  if (loops_ >= 0) done = std::min<int64_t>(done, loops_);
  return done;
}

int Tween::CompletedLoops() const { return int(std::min<int64_t>(LoopsDoneAt(position()), INT32_MAX)); }

double Tween::position() const { return lanes_ ? lanes_->Position(*this) : fullPos_; }

void Tween::LeaveLane() {
  if (lanes_) lanes_->Remove(*this);
}

bool Tween::TryEnterLane(TweenLanes& lanes) {
  // Only a tween that simply runs forward with nothing due on every frame.
  if (lanes_ || killed_ || nested_ || !playing_ || backwards_ || !started_ || !rendered_ || complete_) return false;
  if (delayElapsed_ < delay_ || onUpdate_ || duration_ <= 0) return false;
  const double d = duration_;
  const bool infinite = loops_ < 0;
  int64_t loop = int64_t(std::floor(fullPos_ / d + 1e-9));
  // At the exact end the division gives one loop too many, so it is held to the last one.
  if (!infinite) loop = std::min<int64_t>(loop, loops_ - 1);
  double next = double(loop + 1) * d;
  if (!infinite) next = std::min(next, d * double(loops_));
  const double windowEnd = LaneWindowEnd(next);
  if (fullPos_ >= windowEnd) return false;
  LaneClock c;
  c.pos = fullPos_;
  c.loopStart = double(loop) * d;
  c.windowEnd = windowEnd;
  c.duration = d;
  // Other loop types start each loop from the same values, so they are given loop 0.
  c.loop = loopType_ == LoopType::Incremental ? loop : 0;
  c.ease = effectiveEase();
  c.loops = loops_;
  c.loopType = loopType_;
  c.mirrored = loopType_ == LoopType::Yoyo && (loop % 2 == 1);
  c.unscaled = unscaled_;
  // The lane may run on into the next loop by itself only if no step callback has to fire at the
  // boundary.
  c.wrap = !onStepComplete_;
  return EnterLane(lanes, c);
}

bool Tween::DriveInLane(TweenLanes& lanes, Tween& owner, const LaneClock& outer, Tween& child, double childStart) {
  const Tween& ch = child;
  if (ch.killed_ || !ch.started_ || !ch.rendered_ || ch.complete_ || ch.onUpdate_ || ch.duration_ <= 0) return false;
  // The child's time now, worked out the way the sequence placed it; it
  // must be well inside the child's run (not held at either end).
  const double local = ((outer.pos - outer.loopStart) - childStart) - double(ch.delay_);
  if (local != ch.fullPos_ || local < 1e-5) return false;
  const double d = ch.duration_;
  int64_t loop = int64_t(std::floor(local / d + 1e-9));
  if (ch.loops_ >= 0) loop = std::min<int64_t>(loop, ch.loops_ - 1);
  double loopEnd = double(loop + 1) * d;
  if (ch.loops_ >= 0) loopEnd = std::min(loopEnd, d * double(ch.loops_));
  // The child's window end on the sequence's clock, a little early for the
  // rounding of the sums.
  const double childEnd =
      LaneWindowEnd(outer.loopStart + childStart + double(ch.delay_) + LaneWindowEnd(loopEnd)) - 1e-6;
  LaneClock c;
  c.pos = outer.pos;
  // The child may stay in the lane until its own loop or the sequence's ends, whichever comes
  // first.
  c.windowEnd = std::min(outer.windowEnd, childEnd);
  if (c.pos >= c.windowEnd) return false;
  c.loopStart = double(loop) * d;
  c.duration = d;
  c.loop = ch.loopType_ == LoopType::Incremental ? loop : 0;
  c.loops = ch.loops_;
  c.loopType = ch.loopType_;
  c.ease = ch.effectiveEase();
  c.mirrored = ch.loopType_ == LoopType::Yoyo && (loop % 2 == 1);
  c.unscaled = outer.unscaled;
  c.wrap = false;
  c.owner = &owner;
  c.outerLoopStart = outer.loopStart;
  c.childStart = childStart;
  c.childDelay = double(ch.delay_);
  return child.EnterLane(lanes, c);
}

bool Tween::TargetAlive() const { return engine::Object::Resolve(target_) != nullptr; }

void Tween::Render(int64_t loop, double pos, bool) {
  // A tween without a duration shows its end value at once.
  float t = duration_ > 0 ? LoopFraction(pos, 1.0 / double(duration_)) : 1.f;
  Apply(Evaluate(effectiveEase(), t), loopType_ == LoopType::Incremental ? loop : 0);
}

void Tween::SetFullPosition(double pos, bool fireCallbacks) {
  const bool infinite = loops_ < 0;
  const double full = infinite ? std::numeric_limits<double>::infinity() : double(duration_) * double(loops_);
  pos = std::max(0.0, std::min(pos, full));
  // Snapping to the end and to 0 keeps summed frame times from leaving a tween just short of
  // finished.
  if (!infinite && full - pos < kTimeEpsilon) pos = full;
  if (pos < kTimeEpsilon) pos = 0;
  const double prev = fullPos_;
  // Counted before fullPos_ and complete_ change, as LoopsDoneAt reads complete_ when there is no
  // duration.
  const int64_t loopsBefore = rendered_ ? LoopsDoneAt(prev) : 0;

  if (!started_) {
    started_ = true;
    Startup();
    if (fireCallbacks && onStart_) onStart_();
    if (killed_) return;
  }
  fullPos_ = pos;

  int64_t loop = 0;
  double inLoop = 0;
  if (duration_ > 0) {
    loop = int64_t(std::floor(pos / duration_ + 1e-9));
    // With 3 loops of 2 seconds, position 5 is loop 2 at 1 second. Position 6 would be loop 3 at
    // 0; held to loop 2 it is 2 seconds in, so the tween rests on its end and not on a new start.
    if (!infinite) loop = std::min<int64_t>(loop, loops_ - 1);
    inLoop = std::clamp(pos - double(loop) * duration_, 0.0, double(duration_));
  } else if (!infinite) {
    loop = loops_ - 1;
  }
  const bool atEnd = !infinite && pos >= full;
  const bool mirrored = loopType_ == LoopType::Yoyo && (loop % 2 == 1);
  Render(loop, mirrored ? duration_ - inLoop : inLoop, fireCallbacks);
  rendered_ = true;
  if (killed_) return;

  if (fireCallbacks && onUpdate_) onUpdate_();
  if (killed_) return;
  // Completion is reported on the step into the end, not again while the tween stays there.
  const bool arrived = atEnd && !complete_;
  complete_ = atEnd;
  if (fireCallbacks && onStepComplete_) {
    // Moving back makes the difference negative, so no step callbacks run.
    int64_t n = std::min(LoopsDoneAt(pos) - loopsBefore, kMaxStepCallbacksPerFrame);
    for (int64_t i = 0; i < n && !killed_; ++i) onStepComplete_();
  }
  if (killed_) return;
  if (arrived && fireCallbacks && onComplete_) onComplete_();
}

// Returns false once the tween is dead. A nested tween stays alive but does nothing here.
bool Tween::Tick(float dt) {
  if (killed_) return false;
  if (nested_) return true;
  if (AnyTargetDead()) {
    KillQuietly();
    return false;
  }
  if (!playing_) return true;
  if (!backwards_) {
    if (delayElapsed_ < delay_) {
      delayElapsed_ += dt;
      if (delayElapsed_ < delay_) return true;
      // Time left over from the delay goes into the run: with a delay of 0.5, 0.48 elapsed and a
      // frame of 0.1, the tween moves by 0.08.
      dt = float(delayElapsed_ - delay_);
      delayElapsed_ = delay_;
    }
    if (complete_ && started_) {
      playing_ = false;
      return true;
    }
    SetFullPosition(fullPos_ + dt, true);
    if (!killed_ && complete_ && !backwards_) {
      playing_ = false;
      if (autoKill_) Kill();
    }
  } else {
    if (!started_ || fullPos_ <= 0) {
      playing_ = false;
      return true;
    }
    SetFullPosition(fullPos_ - dt, true);
    if (fullPos_ <= 0) playing_ = false;
  }
  return !killed_;
}

void Tween::SetNestedTime(double t, bool fireCallbacks) {
  if (killed_) return;
  double local = t - delay_;
  // A child not yet reached is left unstarted, so it reads its start value only when the timeline
  // gets past its start and delay.
  if (!started_ && local <= 0) return;
  const double full = loops_ < 0 ? std::numeric_limits<double>::infinity() : double(duration_) * double(loops_);
  double clamped = std::max(0.0, std::min(local, full));
  // A child past its end (or before its start) is left alone, so that a
  // later child animating the same value is not overwritten.
  if (started_ && rendered_ && std::fabs(clamped - fullPos_) < kTimeEpsilon) return;
  SetFullPosition(clamped, fireCallbacks);
}

// Makes the next SetFullPosition run Startup again and read new start values. Nothing is written
// to the target.
void Tween::ResetStartup() {
  started_ = false;
  rendered_ = false;
  complete_ = false;
  fullPos_ = 0;
}

// Ends the tween without its kill callback, and works on nested tweens too, which is how a
// sequence ends its children.
void Tween::KillQuietly() {
  if (killed_) return;
  LeaveLane();
  killed_ = true;
  playing_ = false;
  OnKilled();
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  LeaveLane();
  if (nested_) {
    engine::Debug::LogWarning("Tween: a tween inside a sequence is killed with its sequence, not on its own");
    return;
  }
  if (complete && loops_ >= 0 && !complete_) {
    // A delay still running is skipped, so completing goes straight to the end value.
    delayElapsed_ = delay_;
    SetFullPosition(double(duration_) * double(loops_), true);
    if (killed_) return;
  }
  // Set before the callback runs, so a Kill from inside it returns at once.
  killed_ = true;
  playing_ = false;
  OnKilled();
  if (onKill_) onKill_();
}

void Tween::Pause() {
  LeaveLane();
  if (!killed_) playing_ = false;
}
void Tween::Play() {
  if (!killed_) playing_ = true;
}
// A tween in a lane already runs forward, so it need not leave.
void Tween::PlayForward() {
  if (killed_) return;
  backwards_ = false;
  playing_ = true;
}
void Tween::PlayBackwards() {
  if (killed_) return;
  LeaveLane();
  backwards_ = true;
  playing_ = true;
}

void Tween::Restart(bool includeDelay) {
  LeaveLane();
  if (killed_) return;
  if (nested_) {
    engine::Debug::LogWarning("Tween: a tween inside a sequence restarts with its sequence, not on its own");
    return;
  }
  // Shows the start again from the values read the first time; Startup is not repeated.
  if (started_) SetFullPosition(0, false);
  complete_ = false;
  backwards_ = false;
  playing_ = true;
  delayElapsed_ = includeDelay ? 0 : delay_;
}

void Tween::Rewind() {
  LeaveLane();
  if (killed_ || nested_) return;
  if (started_) SetFullPosition(0, false);
  complete_ = false;
  backwards_ = false;
  playing_ = false;
  delayElapsed_ = 0;
}

// Does nothing for an endless tween, which has no end to go to.
void Tween::Complete() {
  LeaveLane();
  if (killed_ || nested_ || loops_ < 0) return;
  delayElapsed_ = delay_;
  SetFullPosition(double(duration_) * double(loops_), true);
  if (killed_) return;
  playing_ = false;
  if (autoKill_) Kill();
}

void Tween::Goto(double seconds, bool andPlay) {
  LeaveLane();
  if (killed_ || nested_) return;
  delayElapsed_ = delay_;
  // Jumps without callbacks, even if this starts the tween. Times outside the run are held to its
  // ends, and at the end it stays stopped whatever andPlay says.
  SetFullPosition(seconds, false);
  playing_ = andPlay && !complete_;
}

}  // namespace platform::tween
