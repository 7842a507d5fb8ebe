#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/RotationValue.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace platform::tween {

class Tween;

// Where a running tween stands inside one loop, as the tween itself worked
// it out on its last full tick. A lane may run the tween on its own until
// `windowEnd`: up to there no loop ends, no callback is due and nothing but
// the shown value changes.
struct LaneClock {
  double pos = 0;        // seconds since the end of the delay, loops included
  double loopStart = 0;  // where the current loop began
  double windowEnd = 0;  // the tween goes back to its full tick from here on
  double duration = 0;   // one loop
  int64_t loop = 0;      // the loop index handed to the value (incremental loops)
  int loops = 1;         // -1: for ever
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  bool mirrored = false;  // a yoyo loop on its way back
  bool unscaled = false;
  bool wrap = false;  // may go on into the next loop in the lane (nothing fires at a loop's end)
  // A tween run for a sequence (`owner`): `pos` and `windowEnd` are the
  // sequence's time, and the tween's own time is worked out from it the
  // way the sequence places it: ((pos - outerLoopStart) - childStart) - childDelay.
  Tween* owner = nullptr;
  double outerLoopStart = 0, childStart = 0, childDelay = 0;
};

// Where a lane hands a tween back before the end of a loop at `loopEnd`:
// well short of it, so that the lane never sees a step that the tween's own
// tick would round onto the next loop.
inline double LaneWindowEnd(double loopEnd) { return loopEnd - 1e-6 * (loopEnd > 1.0 ? loopEnd : 1.0) - 1e-6; }

// The fraction of a loop `in` seconds into it, from the reciprocal of the
// loop's length (a multiply instead of a divide on every frame); the full
// tick and the lanes both use it, so both show the same bits.
inline float LoopFraction(double in, double invDuration) { return float(in * invDuration); }

// What a transform tween writes.
enum class TransformChannel : uint8_t { LocalPosition, Position, LocalScale };

// The per-frame work of the tweens that are simply running: one lane per
// kind of value, ease and clock, each a contiguous array of what one frame
// reads, walked by a loop made for its ease. No callback, no virtual call
// and no look-up of the target happens in here: a target that is destroyed
// takes its tweens out of the lanes as it dies (DropTarget). A tween leaves
// its lane (back to its own full tick) when a loop ends with something to
// fire, or when anything touches it.
//
// A tween that leaves keeps its place, and takes it back when it returns to
// the same lane (a sequence's spin does at each of its loop ends), so the
// lanes keep the order the targets were made in and their memory is walked
// in step.
class TweenLanes {
 public:
  TweenLanes() = default;
  ~TweenLanes();
  TweenLanes(const TweenLanes&) = delete;
  TweenLanes& operator=(const TweenLanes&) = delete;

  // One axis of a transform's position (`axis` 0..2) or the whole vector.
  // `base` is the start of the current loop's run, `change` the distance of
  // one loop; `start` and `end` are written exactly at the ends of loop 0.
  void AddAxis(Tween& t, engine::Transform* tr, TransformChannel ch, int axis, const LaneClock& c, float base,
               float change, float start, float end);
  void AddVector(Tween& t, engine::Transform* tr, TransformChannel ch, const LaneClock& c, engine::Vector3 base,
                 engine::Vector3 change, engine::Vector3 start, engine::Vector3 end);
  // A rotation, on its own or run for a sequence (`t` is then the sequence).
  void AddRotation(Tween& t, engine::Transform* tr, const LaneClock& c, const RotationValue& value);

  // Advances every lane by this frame's time. Tweens that must take their
  // full tick this frame are taken out (their position handed back) and
  // listed in `leavers`, not yet advanced.
  void Run(float scaledDt, float unscaledDt, std::vector<Tween*>& leavers);
  // Takes a tween out of its lane, handing its position back to it.
  void Remove(Tween& t);
  // `target` is being destroyed: every tween writing to it leaves its lane
  // for the returned list, where its full tick finds the target gone.
  void DropTarget(const engine::Component* target);
  // The position of a tween that is in a lane.
  double Position(const Tween& t) const;
  // Tweens taken out from outside the frame (a control, a kill, a dead
  // target), to be put back on the full-tick list; drained by the manager.
  std::vector<Tween*>& returned() { return returned_; }
  int size() const { return live_; }

 private:
  // What every frame reads, in the order it reads it; a loop change that
  // fires nothing needs no more. A slot whose tween has left has no target
  // and a window that has always ended, so the loop's one rare branch is
  // all that an empty slot costs.
  // The positions themselves (seconds since the delay's end, the one thing
  // a frame writes) are kept apart, in `Lane::pos`, so that the lines of
  // everything else are only ever read and never written back.
  struct Clock {
    double loopStart, windowEnd, invDuration;
    engine::Transform* tr;  // null while the slot is empty
  };
  // What only a departure, a return or an incremental loop change reads.
  struct Aside {
    Tween* tween;  // null while the slot is empty
    Tween* held;   // the tween that left this slot and may take it back
    engine::Vector3 start;
  };
  // Each entry has, beside its clock, the state of its loops: `duration`,
  // `loops` (-1: for ever), `mirrored`, `firstLoop`, `wrap` (may go on into
  // its next loop here) and `loopType`.
  struct AxisRun : Clock {  // within a cache line
    float duration;
    int32_t loops;
    float base, change, end;
    bool mirrored, firstLoop;  // read on every frame: whole bytes
    TransformChannel channel;
    uint8_t axis : 2;
    bool wrap : 1;
    uint8_t loopType : 2;
  };
  static_assert(sizeof(AxisRun) <= 64);
  struct VectorRun : Clock {
    float duration;
    int32_t loops;
    bool mirrored : 1, firstLoop : 1, wrap : 1;
    uint8_t loopType : 2;
    TransformChannel channel;
    engine::Vector3 base, change, end;
  };
  struct RotationRun : Clock {
    float duration;
    int32_t loops;
    bool mirrored : 1, firstLoop : 1, wrap : 1;
    uint8_t loopType : 2;
    // The tween's own time from the lane's: all zero for a tween run alone.
    double outerLoopStart, childStart, childDelay;
    int64_t loop;
    RotationValue value;
  };
  template <class Entry>
  struct Lane {
    std::vector<double> pos;
    std::vector<Entry> hot;
    std::vector<Aside> aside;
    uint32_t empty = 0;  // slots whose tween has left
  };
  // A lane per ease and clock; `Tween::laneKind_` holds 1 + kind * kLanesPerKind + lane.
  static constexpr int kLanesPerKind = 2 * kEaseCount;
  enum Kind : uint8_t { kAxis = 0, kVector = 1, kRotation = 2 };
  static int LaneOf(Ease e, bool unscaled) { return int(e) * 2 + (unscaled ? 1 : 0); }

  template <Ease E, class Entry, class Value, class Work, class Show, class Rebase>
  void RunLane(Lane<Entry>& lane, double dt, std::vector<Tween*>& leavers, Work work, Show show, Rebase rebase);
  // Eased fractions of the axis entries `i` and `i + 1`, worked out as a pair.
  template <Ease E>
  static void PairOfAxes(AxisRun& r0, AxisRun& r1, double* pos, double dt, float* values);
  // The rare step of entry `i`: an empty slot, a loop's end, the tween's.
  // False when the entry shows nothing this frame.
  template <class Entry, class Rebase>
  bool Due(Lane<Entry>& lane, uint32_t i, double next, std::vector<Tween*>& leavers, Rebase rebase);
  template <class Entry>
  uint32_t Push(Lane<Entry>& lane, Tween& t, Kind kind, int laneIndex, const LaneClock& c, const Entry& e,
                engine::Vector3 start);
  template <class Entry>
  void Leave(Lane<Entry>& lane, uint32_t i);
  template <class Entry>
  void Compact(Lane<Entry>& lane);
  void Index(const engine::Transform* tr, Tween* t);
  void Unindex(const engine::Transform* tr, Tween* t);
  // Moves the timing on into the loop that holds `pos`; false when `pos`
  // is too near a loop's end (or the tween's) for the lane to decide.
  // `loop` becomes the loop index handed to the value.
  template <class Entry>
  static bool NextLoop(Entry& r, double pos, int64_t& loop);
  template <class Entry>
  static void SetClock(Entry& r, engine::Transform* tr, const LaneClock& c);

  std::array<Lane<AxisRun>, kLanesPerKind> axes_;
  std::array<Lane<VectorRun>, kLanesPerKind> vectors_;
  std::array<Lane<RotationRun>, kLanesPerKind> rotations_;
  // The tweens in a lane by the transform they write, so that a dying
  // transform finds them at once. Entries stay (empty) after their tweens
  // leave, and go when the transform does.
  std::unordered_map<const engine::Component*, std::vector<Tween*>> byTarget_;
  std::vector<Tween*> returned_;
  int live_ = 0;
};

}  // namespace platform::tween
