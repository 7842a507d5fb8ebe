#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"

// Puts one car on each of the level's car lanes when the level starts: the
// first lane always gets "CAR/Car_1", the others a random one of 2 to 5.
class AICarSpwaner : public engine::Component {
 public:
  int CarSpwanerIndex = 0;
  std::vector<engine::Ref<engine::Transform>> CarSpwanPos;
  std::vector<engine::Ref<engine::Transform>> CarTargetPos;
  std::vector<engine::Ref<engine::GameObject>> AICars;

  // Stops every car's drive and sound, and mutes it.
  void OnStopAll();

  // Whether any car, pedestrian or train of the level will come within
  // `radius` metres of `point` between `fromSeconds` and `toSeconds` of game
  // time from now, as things move now. Drivers read it before a crossing.
  static bool IsTrafficComing(engine::Vector3 point, float radius, float fromSeconds, float toSeconds);

  void Start() override;
  static void Reflect(engine::TypeBuilder<AICarSpwaner>& t);

 private:
  engine::Routine SpawnCars();
};
