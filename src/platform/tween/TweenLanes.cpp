#include "platform/tween/TweenLanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/Transform.h"
#include "platform/tween/EaseCurves.h"
#include "platform/tween/Tween.h"

namespace platform::tween {
namespace {
using ease_detail::Pick;
using engine::Transform;
using engine::Vector3;

constexpr double kNever = -std::numeric_limits<double>::infinity();

// The value at fraction `e` of the loop, exactly the way the tween's own
// full tick shows it: in loop 0 `base` is the start itself, and the ends of
// loop 0 are written as they were given.
inline float ValueAt(float base, float change, float end, bool firstLoop, float e) {
  const float v = base + float(change * double(e));
  return Pick(firstLoop && e == 1.f, end, Pick(firstLoop && e == 0.f, base, v));
}

// A tween's own time from the lane's: a sequence's child works it out the
// way the sequence places it.
template <class Entry>
inline double LocalOf(double pos, const Entry& r) {
  if constexpr (requires { r.childStart; })
    return ((pos - r.outerLoopStart) - r.childStart) - r.childDelay;
  else
    return pos;
}

inline float BaseOf(float start, float change, int64_t loop) {
  return loop == 0 ? start : start + float(change * double(loop));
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

// One axis written with the channel and the axis known here, so that the
// other two axes, read and written back unchanged, cost nothing: a local
// value becomes a single store, with no read of the transform to wait for.
template <TransformChannel C, int A>
inline void PutAxisOf(Transform* tr, float x) {
  Vector3 v = CurrentOf(tr, C);
  if constexpr (A == 0)
    v.x = x;
  else if constexpr (A == 1)
    v.y = x;
  else
    v.z = x;
  WriteTo(tr, C, v);
}

template <TransformChannel C>
inline void PutAxisIn(Transform* tr, uint8_t axis, float x) {
  if (axis == 0)
    PutAxisOf<C, 0>(tr, x);
  else if (axis == 1)
    PutAxisOf<C, 1>(tr, x);
  else
    PutAxisOf<C, 2>(tr, x);
}

inline void PutAxis(Transform* tr, TransformChannel ch, uint8_t axis, float x) {
  switch (ch) {
    case TransformChannel::LocalPosition: return PutAxisIn<TransformChannel::LocalPosition>(tr, axis, x);
    case TransformChannel::Position: return PutAxisIn<TransformChannel::Position>(tr, axis, x);
    case TransformChannel::LocalScale: return PutAxisIn<TransformChannel::LocalScale>(tr, axis, x);
  }
}
}  // namespace

TweenLanes::~TweenLanes() {
  // Tweens may outlive the world's manager (a component still holds one):
  // they keep their position and forget the lane.
  auto forget = [](auto& lanes) {
    for (auto& lane : lanes)
      for (size_t i = 0; i < lane.hot.size(); ++i)
        if (Tween* t = lane.aside[i].tween) {
          t->lanes_ = nullptr;
          t->laneKind_ = 0;
          t->BackFromLane(lane.pos[i]);
        }
  };
  forget(axes_);
  forget(vectors_);
  forget(rotations_);
}

template <class Entry>
void TweenLanes::SetClock(Entry& r, Transform* tr, const LaneClock& c) {
  r.loopStart = c.loopStart;
  r.windowEnd = c.windowEnd;
  r.invDuration = 1.0 / c.duration;
  r.tr = tr;
  r.duration = float(c.duration);
  r.loops = int32_t(c.loops);
  r.mirrored = c.mirrored;
  r.firstLoop = c.loop == 0;
  r.wrap = c.wrap;
  r.loopType = uint8_t(c.loopType);
}

template <class Entry>
bool TweenLanes::NextLoop(Entry& r, double pos, int64_t& valueLoop) {
  const double d = r.duration;
  // The loop the tween's own tick would pick for this position.
  int64_t loop = int64_t(std::floor(pos / d + 1e-9));
  if (r.loops >= 0) loop = std::min<int64_t>(loop, r.loops - 1);
  double loopEnd = double(loop + 1) * d;
  if (r.loops >= 0) loopEnd = std::min(loopEnd, d * double(r.loops));
  const double windowEnd = LaneWindowEnd(loopEnd);
  if (pos >= windowEnd) return false;
  const auto type = LoopType(r.loopType);
  r.loopStart = double(loop) * d;
  r.windowEnd = windowEnd;
  r.mirrored = type == LoopType::Yoyo && loop % 2 == 1;
  valueLoop = type == LoopType::Incremental ? loop : 0;
  r.firstLoop = valueLoop == 0;
  return true;
}

void TweenLanes::Index(const Transform* tr, Tween* t) { byTarget_[tr].push_back(t); }

void TweenLanes::Unindex(const Transform* tr, Tween* t) {
  auto it = byTarget_.find(tr);
  if (it == byTarget_.end()) return;
  auto& list = it->second;
  auto at = std::find(list.begin(), list.end(), t);
  if (at == list.end()) return;
  *at = list.back();
  list.pop_back();
}

template <class Entry>
uint32_t TweenLanes::Push(Lane<Entry>& lane, Tween& t, Kind kind, int laneIndex, const LaneClock& c,
                          const Entry& e, Vector3 start) {
  const auto id = uint8_t(1 + int(kind) * kLanesPerKind + laneIndex);
  const Aside aside{&t, nullptr, start};
  uint32_t i = t.laneIndex_;
  if (t.laneKind_ == id && i < lane.hot.size() && !lane.aside[i].tween && lane.aside[i].held == &t) {
    // Back to the place it left.
    lane.pos[i] = c.pos;
    lane.hot[i] = e;
    lane.aside[i] = aside;
    --lane.empty;
  } else {
    i = uint32_t(lane.hot.size());
    lane.pos.push_back(c.pos);
    lane.hot.push_back(e);
    lane.aside.push_back(aside);
  }
  t.laneKind_ = id;
  t.laneIndex_ = i;
  t.lanes_ = this;
  ++live_;
  Index(e.tr, &t);
  return i;
}

void TweenLanes::AddAxis(Tween& t, Transform* tr, TransformChannel ch, int axis, const LaneClock& c, float base,
                         float change, float start, float end) {
  AxisRun r{};
  SetClock(r, tr, c);
  r.base = base;
  r.change = change;
  r.end = end;
  r.channel = ch;
  r.axis = uint8_t(axis);
  Push(axes_[LaneOf(c.ease, c.unscaled)], t, kAxis, LaneOf(c.ease, c.unscaled), c, r, Vector3{start, 0, 0});
}

void TweenLanes::AddVector(Tween& t, Transform* tr, TransformChannel ch, const LaneClock& c, Vector3 base,
                           Vector3 change, Vector3 start, Vector3 end) {
  VectorRun r{};
  SetClock(r, tr, c);
  r.channel = ch;
  r.base = base;
  r.change = change;
  r.end = end;
  Push(vectors_[LaneOf(c.ease, c.unscaled)], t, kVector, LaneOf(c.ease, c.unscaled), c, r, start);
}

void TweenLanes::AddRotation(Tween& t, Transform* tr, const LaneClock& c, const RotationValue& value) {
  RotationRun r{};
  SetClock(r, tr, c);
  // A tween run for a sequence changes loops only with the sequence.
  if (c.owner) r.wrap = false;
  r.outerLoopStart = c.outerLoopStart;
  r.childStart = c.childStart;
  r.childDelay = c.childDelay;
  r.loop = c.loop;
  r.value = value;
  Push(rotations_[LaneOf(c.ease, c.unscaled)], t, kRotation, LaneOf(c.ease, c.unscaled), c, r, Vector3{});
}

template <class Entry>
void TweenLanes::Leave(Lane<Entry>& lane, uint32_t i) {
  Aside& a = lane.aside[i];
  Entry& r = lane.hot[i];
  Tween* t = a.tween;
  Unindex(r.tr, t);
  // laneKind_ and laneIndex_ stay: the way back to this slot.
  t->lanes_ = nullptr;
  t->BackFromLane(lane.pos[i]);
  a.tween = nullptr;
  a.held = t;
  r.windowEnd = kNever;
  r.tr = nullptr;
  ++lane.empty;
  --live_;
}

template <class Entry>
void TweenLanes::Compact(Lane<Entry>& lane) {
  const size_t n = lane.hot.size();
  if (lane.empty == 0 || (lane.empty < n && (lane.empty < 64 || size_t(lane.empty) * 4 < n))) return;
  // In order, so the lane keeps walking its targets the way they lie.
  uint32_t w = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (!lane.aside[i].tween) continue;
    if (w != i) {
      lane.pos[w] = lane.pos[i];
      lane.hot[w] = lane.hot[i];
      lane.aside[w] = lane.aside[i];
      lane.aside[w].tween->laneIndex_ = w;
    }
    ++w;
  }
  lane.pos.resize(w);
  lane.hot.resize(w);
  lane.aside.resize(w);
  lane.empty = 0;
}

void TweenLanes::Remove(Tween& t) {
  if (t.lanes_ != this) return;
  const int id = t.laneKind_ - 1;
  const int kind = id / kLanesPerKind, lane = id % kLanesPerKind;
  if (kind == kAxis) Leave(axes_[lane], t.laneIndex_);
  if (kind == kVector) Leave(vectors_[lane], t.laneIndex_);
  if (kind == kRotation) Leave(rotations_[lane], t.laneIndex_);
  returned_.push_back(&t);
}

void TweenLanes::DropTarget(const engine::Component* target) {
  if (byTarget_.empty()) return;
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  const std::vector<Tween*> tweens = std::move(it->second);
  byTarget_.erase(it);
  for (Tween* t : tweens) Remove(*t);
}

double TweenLanes::Position(const Tween& t) const {
  if (t.lanes_ != this) return t.fullPos_;
  const int id = t.laneKind_ - 1;
  const int kind = id / kLanesPerKind, lane = id % kLanesPerKind;
  if (kind == kAxis) return axes_[lane].pos[t.laneIndex_];
  if (kind == kVector) return vectors_[lane].pos[t.laneIndex_];
  return rotations_[lane].pos[t.laneIndex_];
}

template <class Entry, class Rebase>
bool TweenLanes::Due(Lane<Entry>& lane, uint32_t i, double next, std::vector<Tween*>& leavers, Rebase rebase) {
  Entry& r = lane.hot[i];
  if (!r.tr) return false;
  // A loop ending with something to fire, or the tween's end: the tween's
  // own tick deals with it (callbacks, completion). A plain loop change
  // stays here.
  int64_t loop = 0;
  if (!r.wrap || !NextLoop(r, LocalOf(next, r), loop)) {
    leavers.push_back(lane.aside[i].tween);
    Leave(lane, i);
    return false;
  }
  if (LoopType(r.loopType) == LoopType::Incremental) rebase(r, lane.aside[i], loop);
  return true;
}

template <Ease E>
void TweenLanes::PairOfAxes(AxisRun& r0, AxisRun& r1, double* pos, double dt, float* values) {
  using ease_detail::Float2;
  using ease_detail::Mask2;
  using Double2 = double __attribute__((vector_size(16)));
  using Wide2 = int64_t __attribute__((vector_size(16)));
  auto pick = [](Wide2 m, Double2 a, Double2 b) { return (Double2)(((Wide2)a & m) | ((Wide2)b & ~m)); };
  // The single form's operations, in its order, on both at once.
  const Double2 next = Double2{pos[0], pos[1]} + dt;
  pos[0] = next[0];
  pos[1] = next[1];
  const Double2 d = __builtin_convertvector((Float2{r0.duration, r1.duration}), Double2);
  Double2 in = next - Double2{r0.loopStart, r1.loopStart};
  in = pick(in < 0.0, Double2{0.0, 0.0}, in);
  in = pick(d < in, d, in);
  const Wide2 mirrored{-int64_t(r0.mirrored), -int64_t(r1.mirrored)};
  in = pick(mirrored, d - in, in);
  const Float2 t = __builtin_convertvector(in * Double2{r0.invDuration, r1.invDuration}, Float2);
  const Float2 e = EaseOf<E>(t);
  const Float2 base{r0.base, r1.base};
  const Double2 moved = __builtin_convertvector((Float2{r0.change, r1.change}), Double2) *
                        __builtin_convertvector(e, Double2);
  Float2 v = base + __builtin_convertvector(moved, Float2);
  const Mask2 first{-int32_t(r0.firstLoop), -int32_t(r1.firstLoop)};
  v = ease_detail::Pick(first & (e == 0.f), base, v);
  v = ease_detail::Pick(first & (e == 1.f), Float2{r0.end, r1.end}, v);
  values[0] = v[0];
  values[1] = v[1];
}

template <Ease E, class Entry, class Value, class Work, class Show, class Rebase>
void TweenLanes::RunLane(Lane<Entry>& lane, double dt, std::vector<Tween*>& leavers, Work work, Show show,
                         Rebase rebase) {
  // Two passes over each stretch of the lane: first the timing and the
  // values, which read only the lane, then the writes, a short loop over
  // targets that lie all over the heap. The first pass asks for the
  // targets' memory, which is there by the time the second writes to it.
  constexpr uint32_t kStretch = 64;
  Value values[kStretch];
  Entry* const runs = lane.hot.data();
  double* const pos = lane.pos.data();
  const auto n = uint32_t(lane.hot.size());
  // A target's position, rotation and scale lie past its first cache line.
  // One axis of a position is a single value near the start of that line;
  // a rotation or a whole vector may run on into the next one.
  auto fetch = [](const Transform* tr) {
    const char* at = reinterpret_cast<const char*>(tr);
    __builtin_prefetch(at + 64, 1);
    if constexpr (!std::is_same_v<Entry, AxisRun>) __builtin_prefetch(at + 127, 1);
  };
  auto single = [&](uint32_t i, uint32_t from) {
    Entry& r = runs[i];
    fetch(r.tr);
    const double next = pos[i] + dt;
    if (next >= r.windowEnd && !Due(lane, i, next, leavers, rebase)) [[unlikely]]
      return;
    pos[i] = next;
    const double d = r.duration;
    const double in = std::min(std::max(LocalOf(next, r) - r.loopStart, 0.0), d);
    values[i - from] = work(r, EaseOf<E>(LoopFraction(Pick(bool(r.mirrored), d - in, in), r.invDuration)));
  };
  for (uint32_t from = 0; from < n; from += kStretch) {
    const uint32_t to = std::min(n, from + kStretch);
    uint32_t i = from;
    if constexpr (std::is_same_v<Entry, AxisRun> && ease_detail::kPairCurve<E>) {
      for (; i + 1 < to; i += 2) {
        AxisRun& r0 = runs[i];
        AxisRun& r1 = runs[i + 1];
        fetch(r0.tr);
        fetch(r1.tr);
        const double n0 = pos[i] + dt, n1 = pos[i + 1] + dt;
        if ((n0 >= r0.windowEnd) | (n1 >= r1.windowEnd)) [[unlikely]] {
          // An empty slot or a leaver is worked out with the other for
          // nothing: its target is gone from the slot, so nothing shows it.
          if (n0 >= r0.windowEnd) Due(lane, i, n0, leavers, rebase);
          if (n1 >= r1.windowEnd) Due(lane, i + 1, n1, leavers, rebase);
        }
        PairOfAxes<E>(r0, r1, pos + i, dt, &values[i - from]);
      }
    }
    for (; i < to; ++i) single(i, from);
    for (i = from; i < to; ++i)
      if (Transform* tr = runs[i].tr) show(runs[i], tr, values[i - from]);
  }
}

void TweenLanes::Run(float scaledDt, float unscaledDt, std::vector<Tween*>& leavers) {
  const double dts[2] = {double(scaledDt), double(unscaledDt)};
  for (int k = 0; k < kLanesPerKind; ++k) {
    auto& lane = axes_[k];
    if (lane.hot.empty()) continue;
    Compact(lane);
    WithEase(Ease(k / 2), [&](auto e) {
      RunLane<decltype(e)::value, AxisRun, float>(
          lane, dts[k & 1], leavers,
          [](const AxisRun& r, float f) { return ValueAt(r.base, r.change, r.end, r.firstLoop, f); },
          [](const AxisRun& r, Transform* tr, float x) { PutAxis(tr, r.channel, r.axis, x); },
          [](AxisRun& r, const Aside& a, int64_t loop) { r.base = BaseOf(a.start.x, r.change, loop); });
    });
  }
  for (int k = 0; k < kLanesPerKind; ++k) {
    auto& lane = vectors_[k];
    if (lane.hot.empty()) continue;
    Compact(lane);
    WithEase(Ease(k / 2), [&](auto e) {
      RunLane<decltype(e)::value, VectorRun, Vector3>(
          lane, dts[k & 1], leavers,
          [](const VectorRun& r, float f) {
            const bool first = r.firstLoop;
            return Vector3{ValueAt(r.base.x, r.change.x, r.end.x, first, f),
                           ValueAt(r.base.y, r.change.y, r.end.y, first, f),
                           ValueAt(r.base.z, r.change.z, r.end.z, first, f)};
          },
          [](const VectorRun& r, Transform* tr, Vector3 v) { WriteTo(tr, r.channel, v); },
          [](VectorRun& r, const Aside& a, int64_t loop) {
            r.base = {BaseOf(a.start.x, r.change.x, loop), BaseOf(a.start.y, r.change.y, loop),
                      BaseOf(a.start.z, r.change.z, loop)};
          });
    });
  }
  for (int k = 0; k < kLanesPerKind; ++k) {
    auto& lane = rotations_[k];
    if (lane.hot.empty()) continue;
    Compact(lane);
    WithEase(Ease(k / 2), [&](auto e) {
      RunLane<decltype(e)::value, RotationRun, engine::Quaternion>(
          lane, dts[k & 1], leavers, [](const RotationRun& r, float f) { return r.value.At(f, r.loop); },
          [](const RotationRun& r, Transform* tr, engine::Quaternion q) { r.value.Show(tr, q); },
          [](RotationRun& r, const Aside&, int64_t loop) { r.loop = loop; });
    });
  }
}

}  // namespace platform::tween
