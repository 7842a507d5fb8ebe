#pragma once
#include <memory>
#include <string>

#include "platform/engine/content/Reflection.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "world/LaneMover.h"

// A car crossing the track on its lane, honking now and then; sent back to
// its start by the lane's "CarEndTrigger" marker, knocked aside by a hit.
class TrafficCarMovement : public LaneMover {
 public:
  std::shared_ptr<engine::AudioClip> soundClip;
  engine::Ref<engine::AudioSource> audioSource;
  float minDelay = 2.f;  // seconds between two car sounds, at least
  float maxDelay = 5.f;  // and at most
  bool IsHitCollider = false;

  void OnMove();
  // The knock-away after the tram hit the car on side `ColliderType`.
  void CarCollision(const std::string& ColliderType);

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<TrafficCarMovement>& t);

 protected:
  void Place(engine::Vector3 position) override;
  void OnRunEnded() override { IsHitCollider = false; }

 private:
  engine::Routine isMoveing();
  engine::Routine PlayRandomSoundWithDelay();
};
