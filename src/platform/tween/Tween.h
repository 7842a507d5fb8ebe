#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/core/Object.h"
#include "platform/tween/Ease.h"

namespace platform::tween {

class Tween;
class Sequence;
class TweenLanes;
struct LaneClock;
using TweenPtr = std::shared_ptr<Tween>;
using Callback = std::function<void()>;

// One animation over time: a tweener of a value or a sequence of them.
//
// A tween is owned by the TweenManager from its creation and runs at once
// (after its delay) unless paused. Holding the returned pointer is optional
// and never keeps a killed tween running: a killed tween answers
// IsActive() == false and ignores every control.
//
// Time: `duration` is one loop; the whole tween lasts delay + duration x
// loops (loops -1 = for ever). Positions are kept in double precision, so
// loop counts up to INT_MAX neither overflow nor drift.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  TweenPtr SetEase(Ease e);
  // count -1 loops for ever; 0 is read as 1.
  TweenPtr SetLoops(int count, LoopType type = LoopType::Restart);
  TweenPtr SetDelay(float seconds);
  // The end value is an offset from the start value.
  TweenPtr SetRelative(bool relative = true);
  // true: real time (runs through pause and slow motion); false: game time.
  TweenPtr SetUpdate(bool unscaledTime);
  TweenPtr SetId(std::string id);
  // The tween dies quietly once its target is destroyed.
  TweenPtr SetTarget(engine::Object* target);
  // Killed when it completes (the default); off keeps it for replaying.
  TweenPtr SetAutoKill(bool autoKill);
  // Plays from the given end value to the value found at start.
  TweenPtr From();
  TweenPtr OnStart(Callback cb);
  TweenPtr OnUpdate(Callback cb);
  TweenPtr OnComplete(Callback cb);
  TweenPtr OnStepComplete(Callback cb);
  TweenPtr OnKill(Callback cb);

  // Kills the tween; with `complete` it first jumps to its end (running
  // OnComplete). Ignored on a tween nested in a sequence.
  void Kill(bool complete = false);
  void Pause();
  // Resumes in the current direction.
  void Play();
  void PlayForward();
  void PlayBackwards();
  // Back to the start (with the delay again unless told) and plays forward.
  void Restart(bool includeDelay = true);
  // Back to the start, paused.
  void Rewind();
  // Jumps to the end of its last loop (no-op for infinite loops).
  void Complete();
  // Jumps to `seconds` (loops included, delay excluded).
  void Goto(double seconds, bool andPlay = false);

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_; }
  bool IsComplete() const { return complete_; }
  bool IsBackwards() const { return backwards_; }
  bool IsNested() const { return nested_; }
  bool HasStarted() const { return started_; }

  float duration() const { return duration_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  Ease ease() const { return ease_; }
  bool isRelative() const { return relative_; }
  bool isUnscaled() const { return unscaled_; }
  const std::string& id() const { return id_; }
  engine::Handle target() const { return target_; }
  bool HasTarget() const { return target_.index != 0; }
  // Seconds since the end of the delay, loops included.
  double position() const;
  int CompletedLoops() const;
  // Delay + all loops; infinity for endless loops.
  double FullDuration() const;

  // --- used by the manager and by sequences ---
  // Advances by this frame's time; false once the tween is dead.
  bool Tick(float dt);
  // Positions a nested tween at `t` seconds of its own time (delay
  // included); nothing happens before its start.
  void SetNestedTime(double t, bool fireCallbacks);
  void MarkNested() { nested_ = true; }
  // Forgets that the tween has run, so it reads its start values again when
  // next reached (incremental sequence loops).
  virtual void ResetStartup();
  // Kills quietly (target gone, parent killed).
  void KillQuietly();
  bool TargetAlive() const;
  virtual bool AnyTargetDead() const { return HasTarget() && !TargetAlive(); }
  // Hands a simply running tween to the manager's lanes after a full tick;
  // false when it is not in that state or its kind has no lane.
  bool TryEnterLane(TweenLanes& lanes);
  bool InLane() const { return lanes_ != nullptr; }

 protected:
  Tween() = default;
  void SetDuration(float d) { duration_ = d < 0 ? 0 : d; }
  // Captures start values; called once, when the tween first starts.
  virtual void Startup() = 0;
  // Shows the tween at fraction `eased` (ease applied) of loop `loop`.
  virtual void Apply(float eased, int64_t loop) = 0;
  // Shows loop `loop` at `pos` seconds into it (already mirrored for yoyo
  // returns). Tweeners ease and call Apply; sequences place their children.
  virtual void Render(int64_t loop, double pos, bool fireCallbacks);
  virtual void OnKilled() {}
  bool isFrom() const { return from_; }
  Ease effectiveEase() const;
  virtual Ease defaultEase() const { return kDefaultEase; }

  void SetFullPosition(double pos, bool fireCallbacks);
  int64_t LoopsDoneAt(double pos) const;
  // Kinds that have a lane put themselves in it, given where the tween
  // stands (see LaneClock).
  virtual bool EnterLane(TweenLanes&, const LaneClock&) { return false; }
  // Back from the lane to the full tick (before anything changes the tween).
  void LeaveLane();
  // The lane hands the position back (a sequence also places its child).
  virtual void BackFromLane(double pos) { fullPos_ = pos; }
  // For sequences: lets `child`, starting `childStart` into the timeline,
  // run in a lane on the sequence's clock `outer` until `outer.windowEnd`
  // or the child's own loop ends, whichever comes first.
  static bool DriveInLane(TweenLanes& lanes, Tween& owner, const LaneClock& outer, Tween& child, double childStart);
  static void SetPositionOf(Tween& t, double pos) { t.fullPos_ = pos; }

  bool started_ = false;

 private:
  friend class TweenLanes;
  friend class TweenManager;
  TweenPtr self() { return shared_from_this(); }

  float duration_ = 0;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::Unset;
  bool relative_ = false;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool from_ = false;
  std::string id_;
  engine::Handle target_;
  Callback onStart_, onUpdate_, onComplete_, onStepComplete_, onKill_;

  double fullPos_ = 0;
  double delayElapsed_ = 0;
  bool playing_ = true;
  bool backwards_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool nested_ = false;
  bool rendered_ = false;

  // While in a lane the lane holds the position; fullPos_ is stale. Out
  // of it, laneKind_ and laneIndex_ name the slot it may take back.
  TweenLanes* lanes_ = nullptr;
  uint32_t laneIndex_ = 0;
  uint8_t laneKind_ = 0;
  bool queuedForTick_ = false;  // on the manager's full-tick list
};

}  // namespace platform::tween
