#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"

// Puts one pedestrian on each of the level's zebra crossings when the level
// starts: "PED/Ped_1" on the first, a random one of 2 and 3 on the others.
class PedistarianSpwaner : public engine::Component {
 public:
  int RandomSpwanerIndex = 0;
  std::vector<engine::Ref<engine::Transform>> PedistariansSpwanPos;
  std::vector<engine::Ref<engine::Transform>> PedistariansTargetPos;
  std::vector<engine::Ref<engine::GameObject>> Pedistarian;

  void Start() override;
  static void Reflect(engine::TypeBuilder<PedistarianSpwaner>& t);

 private:
  engine::Routine SpawnPedestrians();
};
