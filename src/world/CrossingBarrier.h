#pragma once
#include <memory>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "world/LaneMover.h"

// A train crossing's warning: while the lane's train is on its way to the
// crossing (due within `warnSeconds`) or still on it, the barrier arms swing
// down across the tram's track, the red lamps flash in turn and the crossing
// bell rings; once the train has cleared, the arms rise and all falls quiet.
// The bell takes the effects volume and mute, grows louder as the player's
// tram comes near, and is quiet while the game is paused. Sits on the
// crossing's centre, where the tram's track meets the rails.
class CrossingBarrier : public engine::Component {
 public:
  engine::Ref<LaneMover> train;
  std::vector<engine::Ref<engine::Transform>> arms;
  // The lit lamps, in two sets flashed in turn.
  std::vector<engine::Ref<engine::GameObject>> lampsA, lampsB;
  std::shared_ptr<engine::AudioClip> bellClip;
  float warnSeconds = 4.5f;     // seconds ahead of the train the arms start down
  float clearance = 3.f;        // metres beyond the train's ends that count as on the crossing
  float raisedAngle = -80.f;    // the arms' roll, degrees, when up
  float loweredAngle = 0.f;     // and when down across the track
  float swingSeconds = 1.2f;    // time for an arm to go down or up
  float flashPeriod = 0.9f;     // seconds for both lamp sets to flash once
  float bellRange = 90.f;       // metres from the crossing at which the bell fades out

  // Whether the crossing warns now: the train due within `warnSeconds`, or on it.
  bool Warning() const { return warning_; }
  // How far down the arms are, 0 (up) to 1 (down).
  float Lowered() const { return lowered_; }

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<CrossingBarrier>& t);

 private:
  bool TrainDue() const;
  void Pose();
  bool warning_ = false;
  float lowered_ = 0.f;
  float flashClock_ = 0.f;
  engine::Ref<engine::AudioSource> bell_;
};
