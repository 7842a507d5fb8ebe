#pragma once
#include <memory>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Component.h"

// The player tram's running sound: a motor hum and the wheels on the rails,
// two loops whose pitch and level follow the tram's speed (a low hum at a
// standstill, the rails silent), and the tram's bell when it sets off after
// standing. Both loops take the effects volume and mute, and fall silent
// while the game is paused.
class TramRideSound : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> humClip;
  std::shared_ptr<engine::AudioClip> railClip;
  float topSpeed = 10.f;  // metres per second at which both loops are at their fullest
  // Seconds standing before setting off rings the bell again.
  float bellAfterStanding = 1.5f;

  // What each loop plays at a speed, as a fraction of the top speed (0..1,
  // beyond it for the level-end push), before the effects volume.
  struct Mix {
    float humVolume, humPitch, railVolume, railPitch;
  };
  static Mix MixAt(float speedFraction);

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<TramRideSound>& t);

 private:
  engine::AudioSource* MakeLoop(const std::shared_ptr<engine::AudioClip>& clip);
  engine::Ref<engine::AudioSource> hum_, rail_;
  // Seconds of game time at a standstill; a tram at its start has stood long enough.
  float stoodFor_ = 1e6f;
};
