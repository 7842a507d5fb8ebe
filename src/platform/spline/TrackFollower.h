#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/spline/TrackSpline.h"

namespace platform::spline {

// A point of a speed profile: at `percent` of the track the speed is
// multiplied by `multiplier`; between points it is interpolated linearly.
struct SpeedKey {
  double percent = 0;
  float multiplier = 1;
  static void Reflect(engine::TypeBuilder<SpeedKey>& t) {
    t.field<&SpeedKey::percent>().field<&SpeedKey::multiplier>();
  }
};

// Uniform: moves at a speed (units per second). Timed: runs the whole track
// in `followDuration` seconds whatever its length.
enum class FollowMode { Uniform, Timed };
inline constexpr std::array<std::string_view, 2> kFollowModeNames = {"Uniform", "Timed"};

// Moves its object along a track in LateUpdate, by scaled game time, and
// sets its position and rotation there (plus the offsets, in the track's
// frame). Trigger points crossed moving forward fire once each, in track
// order; moving backwards or jumping with SetPercent fires none.
//
// How far it moves each frame is FollowStep's business: the default moves
// at Speed() x dt. A game's own drive rule derives from this class and
// overrides FollowStep, moving with Move(); LateUpdate only calls it while
// `follow` is on and a usable track is attached.
class TrackFollower : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<TrackFollower>& t);

  engine::Ref<TrackSpline> spline;
  bool follow = true;
  FollowMode followMode = FollowMode::Uniform;
  // Top speed in units per second along the track; the sign is ignored.
  float followSpeed = 1;
  float followDuration = 10;
  // Where a follower that starts on its track (not attached in code) stands.
  double startPercent = 0;
  engine::Vector3 positionOffset{};
  engine::Vector3 rotationOffset{};  // Euler degrees
  bool applyPosition = true;
  bool applyRotation = true;
  std::vector<SpeedKey> speedProfile;
  // Called once when an open track's end is reached moving forward.
  engine::PersistentEvent<> onEndReached;

  void Start() override;
  void LateUpdate() override;

  // Attaches to a track; with `project` the follower stands where its object
  // is nearest the track, otherwise at `startPercent`. Places the object.
  void SetSpline(TrackSpline* s, bool project = true);
  // Moves by `distance` units along the track (negative = back), stopping at
  // the ends of an open track and wrapping on a closed one. Fires the trigger
  // points passed moving forward and returns the signed distance moved.
  double Move(double distance);
  // Jumps without firing triggers, and places the object.
  void SetPercent(double percent);
  double GetPercent() const { return percent_; }
  double GetDistance() const;
  // |followSpeed| shaped by the speed profile at the current position.
  float Speed() const;
  float ProfileAt(double percent) const;
  // Places the object on the track at the current position.
  void ApplyPose();

 protected:
  // One frame of following while `follow` is on: moves by Speed() x dt
  // (Uniform) or by length / followDuration x dt (Timed).
  virtual void FollowStep(float dt);

 private:
  void FireCrossed(double from, double to);
  double percent_ = 0;
  bool placed_ = false;
  bool endReached_ = false;
};

}  // namespace platform::spline

namespace engine {
ENGINE_NAMED_ENUM_CODEC(platform::spline::FollowMode, platform::spline::kFollowModeNames);
}  // namespace engine
