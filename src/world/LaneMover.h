#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/WorldLocal.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"

// What cars, pedestrians and trains share: a straight run along their lane
// from `_startPos` to `_targetPos` at `Speed`, again from the start each
// time an end marker sends them back, until a hit freezes them. Every live
// mover can be asked where it will be a few seconds from now, which is how
// a driver tells whether a crossing is about to be busy.
class LaneMover : public engine::Component {
 public:
  engine::Ref<engine::Transform> _startPos;
  engine::Ref<engine::Transform> _targetPos;
  float Speed = 5.f;  // world units per second
  // Half the mover's length along its lane, in metres: how far ahead and
  // behind its centre it blocks a crossing.
  float halfLength = 1.f;
  float halfWidth = 0.5f;  // and half its width, across the lane

  // Stops the mover's routines for good (hits, the stop-all switch).
  void Freeze();
  bool frozen() const { return frozen_; }
  // Where the mover will stand `seconds` of game time from now, if nothing
  // hits it: along the current run, then again from the start (end markers
  // send movers back as they arrive).
  engine::Vector3 PredictPosition(float seconds) const;
  // True when a moving (not frozen) mover of the current scene comes within
  // `radius` of `point` (measured on the ground, from the mover's outline) at
  // some moment between `fromSeconds` and `toSeconds` from now.
  static bool AnyNear(engine::Vector3 point, float radius, float fromSeconds, float toSeconds);
  // The movers that can come within `radius` of any point within `extent`
  // metres of `centre` on the ground, at any time. A driver that asks about
  // many points of one stretch of track asks AnyNear of these only: the
  // answers are the same as over every mover.
  static std::vector<const LaneMover*> Around(engine::Vector3 centre, float extent, float radius);
  static bool AnyNear(const std::vector<const LaneMover*>& movers, engine::Vector3 point, float radius,
                      float fromSeconds, float toSeconds);

  void Awake() override;
  static void Reflect(engine::TypeBuilder<LaneMover>& t);

 protected:
  // The movement routine: waits `firstWait` seconds of game time, then runs
  // from the start to the target once, placing the mover every frame.
  engine::Routine RunLane(float firstWait);
  virtual void Place(engine::Vector3 position) = 0;
  virtual void OnRunEnded() {}

 private:
  struct Run {
    engine::Vector3 from, to;
    float duration = 0;  // seconds
    float elapsed = 0;
    float wait = 0;      // seconds still to wait before moving
  };
  // Seconds into a run at which the end marker sends the mover back, as last
  // seen (until then: when its nose reaches the target), and the wait
  // before each run.
  float restartAfter_ = -1;
  float firstWait_ = 0;
  Run run_;
  bool hasRun_ = false;
  int runs_ = 0;  // the newest run is the one predictions follow
  bool frozen_ = false;
  // Whether AnyNear asks this mover at all, and whether it meets `point`.
  bool Asked() const;
  bool Meets(engine::Vector3 point, float radius, float fromSeconds, float toSeconds) const;
  static inline engine::WorldLocal<std::vector<engine::Ref<LaneMover>>> live_;
};
