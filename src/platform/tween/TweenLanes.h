#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/RotationValue.h"

namespace engine {
class Transform;
}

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

// The per-frame work of the tweens that are simply running: contiguous
// arrays of plain data, one per kind of target and value, walked in tight
// loops with the ease picked by a small switch. No callback and no virtual
// call happens in here; a tween leaves its lane (back to its own full tick)
// when a loop ends, its target is gone or anything touches it.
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
  // The position of a tween that is in a lane.
  double Position(const Tween& t) const;
  // Tweens taken out from outside the frame (a control, a kill), to be put
  // back on the full-tick list; drained by the manager.
  std::vector<Tween*>& returned() { return returned_; }
  int size() const;

 private:
  // What every tick reads, kept to one cache line per tween for the axis
  // lane; what only a loop change or a departure needs is kept aside.
  struct Timing {
    double pos, loopStart, windowEnd, invDuration;
    float duration;
    Ease ease;
    bool mirrored, unscaled, firstLoop;
  };
  struct Aside {
    Tween* tween;
    int64_t loop;
    int32_t loops;
    LoopType loopType;
    bool wrap;
  };
  struct AxisRun {
    double Local(double pos) const { return pos; }
    Timing tm;
    engine::Transform* tr;
    engine::Handle target;
    float base, change, start, end;
    TransformChannel channel;
    uint8_t axis;
  };
  struct VectorRun {
    double Local(double pos) const { return pos; }
    Timing tm;
    engine::Transform* tr;
    engine::Handle target;
    engine::Vector3 base, change, start, end;
    TransformChannel channel;
  };
  struct RotationRun {
    double Local(double pos) const { return owner ? ((pos - outerLoopStart) - childStart) - childDelay : pos; }
    Timing tm;
    engine::Transform* tr;
    engine::Handle target;
    RotationValue value;
    int64_t loop;
    const Tween* owner;  // the sequence it runs for, or null
    double outerLoopStart, childStart, childDelay;
  };
  template <class Entry>
  struct Lane {
    std::vector<Entry> hot;
    std::vector<Aside> aside;
    size_t size() const { return hot.size(); }
  };
  enum Kind : uint8_t { kNone = 0, kAxis = 1, kVector = 2, kRotation = 3 };

  template <class Entry, class Write, class Rebase>
  void RunLane(Lane<Entry>& lane, float scaledDt, float unscaledDt, std::vector<Tween*>& leavers, Write write,
               Rebase rebase);
  template <class Entry>
  void Take(Lane<Entry>& lane, uint32_t i);
  template <class Entry>
  void Push(Lane<Entry>& lane, Tween& t, Kind kind, const LaneClock& c, const Entry& e);
  // Moves the timing on into the loop that holds `pos`; false when `pos`
  // is too near a loop's end (or the tween's) for the lane to decide.
  static bool NextLoop(Timing& tm, Aside& a, double pos);
  static Timing TimingOf(const LaneClock& c);

  Lane<AxisRun> axes_;
  Lane<VectorRun> vectors_;
  Lane<RotationRun> rotations_;
  std::vector<Tween*> returned_;
};

}  // namespace platform::tween
