#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/WorldLocal.h"

// Spawns the hit flashes, crash and pedestrian effects, and runs the shield:
// five seconds of game time with the tram's side colliders off under a
// bubble. Shields may overlap (a revive shield, then a bought one); the
// colliders come back and the button resets only when the last one ends.
class VfxManager : public engine::Component {
 public:
  static inline engine::WorldRef<VfxManager> instance;

  std::shared_ptr<engine::Prefab> CarHitVFX, TrainHitVFX, PedHitVFX;
  std::shared_ptr<engine::Prefab> SheildVFX;
  std::shared_ptr<engine::Prefab> _deathVFX;
  std::shared_ptr<engine::Prefab> _sadVFX;
  engine::Ref<engine::Transform> effect;
  engine::Ref<engine::Transform> _deathEffect;
  float shieldSeconds = 5.f;  // seconds of game time

  // Starts a shield on the tram at `InitPosition` (its colliders are
  // already off).
  void ProShieldVfx(engine::Transform* InitPosition);
  void DestroyShieldVfx(engine::GameObject* ShieldEffect);
  void VfxOnHit(engine::Transform* InitPos, const std::string& _obstacleType);
  void DeathVfx(engine::Transform* InitPosition, const std::string& _obstacleType,
                const std::shared_ptr<engine::Prefab>& VFX);
  int RunningShields() const { return runningShields_; }
  // Seconds of game time the shield has left (the latest one when several
  // overlap), 0 when none runs. In its last second the bubble blinks.
  float ShieldRemaining() const;

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<VfxManager>& t);

 private:
  engine::Routine PlayShield(engine::Ref<engine::Transform> at);
  engine::Routine PlayDeath(engine::Ref<engine::Transform> at, std::string type, std::shared_ptr<engine::Prefab> vfx);
  int runningShields_ = 0;
  double shieldEndsAt_ = 0;  // game time
};
