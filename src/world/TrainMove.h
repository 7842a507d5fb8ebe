#pragma once
#include "platform/engine/content/Reflection.h"
#include "world/LaneMover.h"

// A train of the level running on its own rails across the track; it
// stands until started, and its "Trigger_train" marker sends it round again.
class TrainMove : public LaneMover {
 public:
  bool IsHitCollider = false;

  void OnMove();

  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<TrainMove>& t);

 protected:
  void Place(engine::Vector3 position) override { transform()->SetPosition(position); }
  void OnRunEnded() override { IsHitCollider = false; }

 private:
  engine::Routine isMoveing();
};
