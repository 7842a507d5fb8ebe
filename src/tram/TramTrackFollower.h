#pragma once
#include "platform/engine/core/GameObject.h"
#include "platform/spline/TrackFollower.h"

// The player tram's track follower with the game's drive rule: holding the
// screen (or Up / Space / the pad) speeds the tram up towards its top speed,
// letting go coasts it down to a halt. Stations, collisions and pauses only
// switch `follow` and `followSpeed`.
class TramTrackFollower : public platform::spline::TrackFollower {
 public:
  float acceleration = 5.f;  // units per second squared
  float tempSpeed = 0.f;     // current speed
  bool levelEnd = false;     // end run: an extra push of 1.4 x top speed

  // The held throttle as the drive rule reads it: a throttle key, or a
  // finger on the screen while no UI element is selected.
  static bool ThrottleHeld();
  bool gameStartedSent() const { return lookedUpGameManager_; }

  static void Reflect(engine::TypeBuilder<TramTrackFollower>& t);

 protected:
  void FollowStep(float dt) override;

 private:
  bool lookedUpGameManager_ = false;
  engine::Ref<engine::GameObject> gameManager_;
};
