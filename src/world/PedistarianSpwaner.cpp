#include "world/PedistarianSpwaner.h"

#include "world/LevelRefrence.h"
#include "world/LaneSpawner.h"
#include "world/ObjectsMovement.h"
#include "world/WorldLinks.h"

void PedistarianSpwaner::Start() { StartCoroutine(SpawnPedestrians()); }

engine::Routine PedistarianSpwaner::SpawnPedestrians() {
  co_await engine::NextFrame{};
  auto* ref = world_links::CurrentLevel();
  if (!ref || ref->PedSpwaners.empty()) co_return;
  co_await engine::NextFrame{};
  PedistariansSpwanPos.insert(PedistariansSpwanPos.end(), ref->PedSpwaners.begin(), ref->PedSpwaners.end());
  PedistariansTargetPos.insert(PedistariansTargetPos.end(), ref->PedTargetPos.begin(), ref->PedTargetPos.end());
  co_await SpawnAlongLanes<ObjectsMovement>({"PedistarianSpwaner", "pedestrian", "PED/Ped_", 4, nullptr},
                                            PedistariansSpwanPos, PedistariansTargetPos, RandomSpwanerIndex,
                                            Pedistarian);
}

void PedistarianSpwaner::Reflect(engine::TypeBuilder<PedistarianSpwaner>& t) {
  t.field<&PedistarianSpwaner::RandomSpwanerIndex>()
      .field<&PedistarianSpwaner::PedistariansSpwanPos>()
      .field<&PedistarianSpwaner::PedistariansTargetPos>()
      .field<&PedistarianSpwaner::Pedistarian>();
}

TL_REGISTER_TYPE(PedistarianSpwaner)
