#include "platform/tween/TweenLanes.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Transform.h"
#include "platform/tween/EaseCurves.h"
#include "platform/tween/Tween.h"

namespace platform::tween {
namespace {
using engine::Transform;
using engine::Vector3;

// The value at fraction `e` of the loop, exactly the way the tween's own
// full tick shows it.
inline float ValueAt(float base, float change, float start, float end, bool firstLoop, float e) {
  if (firstLoop && e == 1.f) return end;
  if (firstLoop && e == 0.f) return start;
  return base + float(change * double(e));
}

inline Vector3 CurrentOf(const Transform* tr, TransformChannel ch) {
  switch (ch) {
    case TransformChannel::LocalPosition: return tr->localPosition();
    case TransformChannel::Position: return tr->position();
    case TransformChannel::LocalScale: return tr->localScale();
  }
  return {};
}

inline void WriteTo(Transform* tr, TransformChannel ch, Vector3 v) {
  switch (ch) {
    case TransformChannel::LocalPosition: tr->SetLocalPosition(v); return;
    case TransformChannel::Position: tr->SetPosition(v); return;
    case TransformChannel::LocalScale: tr->SetLocalScale(v); return;
  }
}
}  // namespace

int TweenLanes::size() const { return int(axes_.size() + vectors_.size() + rotations_.size()); }

TweenLanes::~TweenLanes() {
  // Tweens may outlive the world's manager (a component still holds one):
  // they keep their position and forget the lane.
  while (axes_.size() > 0) Take(axes_, uint32_t(axes_.size() - 1));
  while (vectors_.size() > 0) Take(vectors_, uint32_t(vectors_.size() - 1));
  while (rotations_.size() > 0) Take(rotations_, uint32_t(rotations_.size() - 1));
}

TweenLanes::Timing TweenLanes::TimingOf(const LaneClock& c) {
  return Timing{c.pos,  c.loopStart, c.windowEnd, 1.0 / c.duration, float(c.duration),
                c.ease, c.mirrored,  c.unscaled,  c.loop == 0};
}

bool TweenLanes::NextLoop(Timing& tm, Aside& a, double pos) {
  const double d = tm.duration;
  // The loop the tween's own tick would pick for this position.
  int64_t loop = int64_t(std::floor(pos / d + 1e-9));
  if (a.loops >= 0) loop = std::min<int64_t>(loop, a.loops - 1);
  double loopEnd = double(loop + 1) * d;
  if (a.loops >= 0) loopEnd = std::min(loopEnd, d * double(a.loops));
  const double windowEnd = LaneWindowEnd(loopEnd);
  if (pos >= windowEnd) return false;
  tm.loopStart = double(loop) * d;
  tm.windowEnd = windowEnd;
  tm.mirrored = a.loopType == LoopType::Yoyo && loop % 2 == 1;
  a.loop = a.loopType == LoopType::Incremental ? loop : 0;
  tm.firstLoop = a.loop == 0;
  return true;
}

template <class Entry>
void TweenLanes::Push(Lane<Entry>& lane, Tween& t, Kind kind, const LaneClock& c, const Entry& e) {
  t.laneKind_ = kind;
  t.laneIndex_ = uint32_t(lane.size());
  t.lanes_ = this;
  lane.hot.push_back(e);
  lane.aside.push_back(Aside{&t, c.loop, int32_t(c.loops), c.loopType, c.wrap});
}

void TweenLanes::AddAxis(Tween& t, Transform* tr, TransformChannel ch, int axis, const LaneClock& c, float base,
                         float change, float start, float end) {
  Push(axes_, t, kAxis, c, AxisRun{TimingOf(c), tr, tr->handle(), base, change, start, end, ch, uint8_t(axis)});
}

void TweenLanes::AddVector(Tween& t, Transform* tr, TransformChannel ch, const LaneClock& c, Vector3 base,
                           Vector3 change, Vector3 start, Vector3 end) {
  Push(vectors_, t, kVector, c, VectorRun{TimingOf(c), tr, tr->handle(), base, change, start, end, ch});
}

void TweenLanes::AddRotation(Tween& t, Transform* tr, const LaneClock& c, const RotationValue& value) {
  LaneClock own = c;
  // A tween run for a sequence changes loops only with the sequence.
  if (c.owner) own.wrap = false;
  Push(rotations_, t, kRotation, own,
       RotationRun{TimingOf(c), tr, tr->handle(), value, c.loop, c.owner, c.outerLoopStart, c.childStart,
                   c.childDelay});
}

template <class Entry>
void TweenLanes::Take(Lane<Entry>& lane, uint32_t i) {
  Tween* t = lane.aside[i].tween;
  t->laneKind_ = kNone;
  t->lanes_ = nullptr;
  t->BackFromLane(lane.hot[i].tm.pos);
  if (i + 1 != lane.size()) {
    lane.hot[i] = lane.hot.back();
    lane.aside[i] = lane.aside.back();
    lane.aside[i].tween->laneIndex_ = i;
  }
  lane.hot.pop_back();
  lane.aside.pop_back();
}

void TweenLanes::Remove(Tween& t) {
  if (t.lanes_ != this) return;
  if (t.laneKind_ == kAxis) Take(axes_, t.laneIndex_);
  if (t.laneKind_ == kVector) Take(vectors_, t.laneIndex_);
  if (t.laneKind_ == kRotation) Take(rotations_, t.laneIndex_);
  returned_.push_back(&t);
}

double TweenLanes::Position(const Tween& t) const {
  if (t.laneKind_ == kAxis) return axes_.hot[t.laneIndex_].tm.pos;
  if (t.laneKind_ == kVector) return vectors_.hot[t.laneIndex_].tm.pos;
  if (t.laneKind_ == kRotation) return rotations_.hot[t.laneIndex_].tm.pos;
  return t.fullPos_;
}

template <class Entry, class Write, class Rebase>
void TweenLanes::RunLane(Lane<Entry>& lane, float scaledDt, float unscaledDt, std::vector<Tween*>& leavers,
                         Write write, Rebase rebase) {
  // Targets lie all over the heap: fetch a few ahead so that their memory
  // is on its way.
  constexpr uint32_t kAhead = 16;
  for (uint32_t i = 0; i < lane.size();) {
    if (i + kAhead < lane.size()) {
      // A transform's values sit past its first cache line.
      const char* ahead = reinterpret_cast<const char*>(lane.hot[i + kAhead].tr);
      __builtin_prefetch(ahead, 1);
      __builtin_prefetch(ahead + 64, 1);
    }
    Entry& r = lane.hot[i];
    Timing& tm = r.tm;
    const double next = tm.pos + double(tm.unscaled ? unscaledDt : scaledDt);
    // A loop ending with something to fire, the tween's end, or a target
    // destroyed: the tween's own tick deals with it (callbacks, completion,
    // a quiet death). A plain loop change stays here.
    bool leave = engine::Object::Resolve(r.target) != r.tr;
    if (!leave && next >= tm.windowEnd) {
      Aside& a = lane.aside[i];
      leave = !a.wrap || !NextLoop(tm, a, r.Local(next));
      if (!leave) rebase(r, a.loop);
    }
    if (leave) {
      leavers.push_back(lane.aside[i].tween);
      Take(lane, i);
      continue;
    }
    tm.pos = next;
    const double d = tm.duration;
    double in = std::min(std::max(r.Local(next) - tm.loopStart, 0.0), d);
    if (tm.mirrored) in = d - in;
    write(r, EaseAt(tm.ease, LoopFraction(in, tm.invDuration)));
    ++i;
  }
}

void TweenLanes::Run(float scaledDt, float unscaledDt, std::vector<Tween*>& leavers) {
  RunLane(
      axes_, scaledDt, unscaledDt, leavers,
      [](AxisRun& r, float e) {
        Vector3 v = CurrentOf(r.tr, r.channel);
        const float x = ValueAt(r.base, r.change, r.start, r.end, r.tm.firstLoop, e);
        // Named members, not v[axis]: a store through a computed index stalls
        // the whole vector's reload.
        if (r.axis == 0)
          v.x = x;
        else if (r.axis == 1)
          v.y = x;
        else
          v.z = x;
        WriteTo(r.tr, r.channel, v);
      },
      [](AxisRun& r, int64_t loop) { r.base = r.start + float(r.change * double(loop)); });
  RunLane(
      vectors_, scaledDt, unscaledDt, leavers,
      [](VectorRun& r, float e) {
        const bool first = r.tm.firstLoop;
        Vector3 v{ValueAt(r.base.x, r.change.x, r.start.x, r.end.x, first, e),
                  ValueAt(r.base.y, r.change.y, r.start.y, r.end.y, first, e),
                  ValueAt(r.base.z, r.change.z, r.start.z, r.end.z, first, e)};
        WriteTo(r.tr, r.channel, v);
      },
      [](VectorRun& r, int64_t loop) {
        const double l = double(loop);
        r.base = {r.start.x + float(r.change.x * l), r.start.y + float(r.change.y * l),
                  r.start.z + float(r.change.z * l)};
      });
  RunLane(
      rotations_, scaledDt, unscaledDt, leavers, [](RotationRun& r, float e) { r.value.Apply(r.tr, e, r.loop); },
      [](RotationRun& r, int64_t loop) { r.loop = loop; });
}

}  // namespace platform::tween
