#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/WorldLocal.h"
#include "world/ObstacleType.h"

namespace Vantoro::BroadcastSystem {
class CancellationSource;
}

// What happens when the tram touches a car, a train or a pedestrian. A car
// or train crashes the tram and the level fails 2 s later; a pedestrian
// costs cash and slows time. Once a car or train has crashed the tram, and
// from the start of the drop-off stop, further contacts are ignored, so one
// level is never both failed twice or failed and won; a revive opens the
// tram to hits again.
class ObstacleCollision : public engine::Component {
 public:
  static constexpr const char* COL_LEFT = "Player Left C";
  static constexpr const char* COL_FRONT = "Player Front C";
  static constexpr const char* COL_RIGHT = "Player Right C";

  ObstacleType _Obstacle = ObstacleType::None;

  void OnObstacleCollision(const std::string& ColliderType, engine::Transform* VfxInitPos);
  void OnTramHit();
  void HitTrain(const std::string& ColliderType);
  void Vibrate();
  void HitPlaySfx(int ClipIndex);

  // Closes the current tram to obstacle hits (the level is decided).
  static void CloseHits();
  // After a revive: the tram can be hit again.
  static void RearmAfterRevive();
  // The same, as an operation scene data can call.
  void RearmHits() { RearmAfterRevive(); }
  static bool HitsClosed();
  // Drops the "OnLevelFail" still waiting after a crash (leaving the level
  // before it fires).
  static void CancelPendingFail();

  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<ObstacleCollision>& t);

 private:
  engine::Routine WaringSfx();
  void Crash();
  bool hit_ = false;  // an obstacle is hit once
  static inline engine::WorldRef<engine::Object> closedFor_;
  static inline engine::WorldLocal<std::shared_ptr<Vantoro::BroadcastSystem::CancellationSource>> pendingFail_;
};
