#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/WorldLocal.h"
#include "platform/spline/TrackFollower.h"

// Marks the scene's level-end object and carries its track follower.
class LevelComplete : public engine::Component {
 public:
  static inline engine::WorldRef<LevelComplete> instance;
  engine::Ref<platform::spline::TrackFollower> follower;

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<LevelComplete>& t);
};
