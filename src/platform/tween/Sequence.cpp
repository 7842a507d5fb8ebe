/*
 * Plays child tweens and timed callbacks along one timeline, which is itself driven as a single
 * tween. The building calls record start times and keep length_ and the tween's duration in step;
 * they change nothing once the sequence has started. While it runs, Render turns a loop and a
 * position into a timeline time, places the children there and then fires the callbacks passed
 * since lastS_, the time shown last. A lastS_ of -1 means that nothing has been passed yet, so a
 * callback at time 0 is still due.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/engine/core/Debug.h"
#include "platform/tween/TweenLanes.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {

SequencePtr Sequence::Create() {
  auto s = std::make_shared<Sequence>();
  TweenManager::Get().Add(s);
  return s;
}

SequencePtr Sequence::me() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

bool Sequence::Accepts(const TweenPtr& t) {
  const char* refusal = nullptr;
  if (!IsActive())
    refusal = "the sequence has been killed";
  else if (started_)
    refusal = "the sequence has already started";
  else if (!t)
    refusal = "no tween was given";
  else if (t.get() == this)
    refusal = "a sequence cannot hold itself";
  else if (t->IsNested())
    refusal = "the tween is already in a sequence";
  else if (!t->IsActive())
    refusal = "the tween has been killed";
  else if (t->HasStarted())
    refusal = "the tween has already started";
  if (refusal) {
    engine::Debug::LogWarning(std::string("Sequence: tween not added: ") + refusal);
    return false;
  }
  // An endless child has an infinite FullDuration, which would make the timeline infinitely long
  // and leave no place to append after it.
  if (t->loops() < 0) {
    engine::Debug::LogWarning("Sequence: a tween that loops for ever runs once inside a sequence");
    t->SetLoops(1, t->loopType());
  }
  t->MarkNested();
  return true;
}

SequencePtr Sequence::Append(const TweenPtr& t) {
  if (!Accepts(t)) return me();
  // The child starts at the old end, so it is stored before length_ grows: after a 2 second tween,
  // a 3 second one starts at 2 and the length becomes 5. Its own delay and loops count towards the
  // length.
  children_.push_back({length_, t});
  lastInsert_ = length_;
  length_ += t->FullDuration();
  SetDuration(float(length_));
  return me();
}

SequencePtr Sequence::Join(const TweenPtr& t) {
  if (!Accepts(t)) return me();
  children_.push_back({lastInsert_, t});
  length_ = std::max(length_, lastInsert_ + t->FullDuration());
  SetDuration(float(length_));
  return me();
}

SequencePtr Sequence::Insert(float atSeconds, const TweenPtr& t) {
  if (!Accepts(t)) return me();
  double at = std::max(0.f, atSeconds);
  children_.push_back({at, t});
  lastInsert_ = at;
  length_ = std::max(length_, at + t->FullDuration());
  SetDuration(float(length_));
  return me();
}

SequencePtr Sequence::AppendInterval(float seconds) {
  if (started_ || seconds <= 0) return me();
  length_ += seconds;
  SetDuration(float(length_));
  return me();
}

SequencePtr Sequence::PrependInterval(float seconds) {
  if (started_ || seconds <= 0) return me();
  // Children, callbacks and the Join position all shift by the same amount, so their spacing and
  // the sorted order of cues_ are kept.
  for (auto& c : children_) c.start += seconds;
  for (auto& c : cues_) c.at += seconds;
  lastInsert_ += seconds;
  length_ += seconds;
  SetDuration(float(length_));
  return me();
}

SequencePtr Sequence::AppendCallback(Callback cb) { return InsertCallback(float(length_), std::move(cb)); }

SequencePtr Sequence::InsertCallback(float atSeconds, Callback cb) {
  if (started_ || !cb) return me();
  double at = std::max(0.f, atSeconds);
  // Keeps cues_ sorted by time, which FireCues relies on for its firing order. upper_bound puts a
  // new callback after those at the same time, so equal times fire in the order they were added.
  auto pos = std::upper_bound(cues_.begin(), cues_.end(), at, [](double a, const Cue& c) { return a < c.at; });
  cues_.insert(pos, Cue{at, std::move(cb)});
  length_ = std::max(length_, at);
  SetDuration(float(length_));
  return me();
}

// One dead target anywhere in the timeline, nested sequences included, makes Tick kill the whole
// sequence.
bool Sequence::AnyTargetDead() const {
  if (HasTarget() && !TargetAlive()) return true;
  return std::any_of(children_.begin(), children_.end(),
                     [](const Child& c) { return c.tween->AnyTargetDead(); });
}

// Nothing to read here: each child runs its own Startup when SetNestedTime first takes it past its
// start.
void Sequence::Startup() {}

void Sequence::ResetStartup() {
  Tween::ResetStartup();
  for (auto& c : children_) c.tween->ResetStartup();
  lastS_ = -1;
  lastLoop_ = 0;
}

void Sequence::OnKilled() {
  for (auto& c : children_) c.tween->KillQuietly();
}

// The usual endless spin or bob: one child and nothing else on a linear
// timeline. Between the loop ends its child runs in a lane on the
// sequence's clock; anything richer takes the full tick.
bool Sequence::EnterLane(TweenLanes& lanes, const LaneClock& c) {
  // The last test makes sure that Render has already placed the children in the loop the clock is
  // in; otherwise the crossing between loops would be missed.
  if (children_.size() != 1 || !cues_.empty() || HasTarget() || loopType() == LoopType::Yoyo ||
      effectiveEase() != Ease::Linear || c.loopStart != double(lastLoop_) * double(duration()))
    return false;
  return DriveInLane(lanes, *this, c, *children_[0].tween, children_[0].start);
}

void Sequence::BackFromLane(double pos) {
  Tween::BackFromLane(pos);
  // What the full tick would have left behind at `pos`.
  const double d = duration();
  // Worked out within lastLoop_ and held to 0..d, so that the next Render compares against a time
  // in the same loop.
  const double s = std::clamp(pos - double(lastLoop_) * d, 0.0, d);
  lastS_ = s;
  Child& c = children_[0];
  SetPositionOf(*c.tween, (s - c.start) - double(c.tween->delay()));
}

void Sequence::PlaceChildren(double s, bool forward, bool fireCallbacks) {
  auto place = [&](Child& c) {
    // A child's callback may kill the sequence halfway through, so this is asked again before each
    // child.
    if (IsActive()) c.tween->SetNestedTime(s - c.start, fireCallbacks);
  };
  // Later children win while moving forward and earlier ones while moving
  // back, so a value animated twice shows the child the timeline is in.
  if (forward)
    for (size_t i = 0; i < children_.size(); ++i) place(children_[i]);
  else
    for (size_t i = children_.size(); i-- > 0;) place(children_[i]);
}

// The time just left is excluded and the time reached is included, so neighbouring frames never
// fire a callback twice: going from 1.0 to 1.5 and then to 2.0, one at 1.5 fires in the first step
// alone. Moving back, the list is walked from its end.
void Sequence::FireCues(double from, double to, bool fireCallbacks) {
  if (!fireCallbacks || from == to) return;
  // Copy: a callback may kill the sequence.
  std::vector<Callback> due;
  if (to > from) {
    for (auto& c : cues_)
      if (c.at > from && c.at <= to) due.push_back(c.cb);
  } else {
    for (size_t i = cues_.size(); i-- > 0;)
      if (cues_[i].at >= to && cues_[i].at < from) due.push_back(cues_[i].cb);
  }
  for (auto& cb : due) {
    if (!IsActive()) return;
    cb();
  }
}

void Sequence::Render(int64_t loop, double pos, bool fireCallbacks) {
  const double d = length_;
  double s = pos;
  if (d > 0 && effectiveEase() != Ease::Linear) s = double(Evaluate(effectiveEase(), float(pos / d))) * d;

  // Crossing into another loop takes two steps. On a 2 second timeline going from 1.9 to 0.1 of
  // the next loop, the children are placed at 2 and callbacks up to 2 fire, then the children
  // return to 0 without callbacks and the code below plays 0 to 0.1. Yoyo skips this, as its
  // mirrored position turns round without a jump.
  if (loop != lastLoop_ && lastS_ >= 0 && loopType() != LoopType::Yoyo) {
    const bool ahead = loop > lastLoop_;
    // Finish the loop that was running, then jump to the other end quietly.
    double finish = ahead ? d : 0, reopen = ahead ? 0 : d;
    PlaceChildren(finish, ahead, fireCallbacks);
    FireCues(lastS_, finish, fireCallbacks);
    if (!IsActive()) return;
    if (loopType() == LoopType::Incremental) {
      // The children forget their start values instead of going back to 0, so they read them
      // afresh and each loop builds on where the last one ended.
      for (auto& c : children_) c.tween->ResetStartup();
    } else {
      PlaceChildren(reopen, !ahead, false);
    }
    lastS_ = ahead ? -1 : d;
  }
  lastLoop_ = loop;

  const bool forward = s >= lastS_;
  PlaceChildren(s, forward, fireCallbacks);
  if (!IsActive()) return;
  FireCues(lastS_, s, fireCallbacks);
  // At the very start nothing has been passed yet: a restart fires the
  // callbacks at time 0 again.
  lastS_ = (!fireCallbacks && s == 0) ? -1 : s;
}

}  // namespace platform::tween
