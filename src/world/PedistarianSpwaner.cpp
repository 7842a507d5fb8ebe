#include "world/PedistarianSpwaner.h"

#include "world/LevelRefrence.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/content/Resources.h"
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
  for (size_t i = 0; i < PedistariansSpwanPos.size(); ++i) {
    RandomSpwanerIndex = i == 0 ? 1 : engine::Random::Range(2, 4);
    std::string path = "PED/Ped_" + std::to_string(RandomSpwanerIndex);
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    if (!prefab) {
      engine::Debug::LogWarning("PedistarianSpwaner: pedestrian template \"" + path + "\" is missing");
      continue;
    }
    // Born at its spawn point, so it never stands a frame at the origin
    // where the tram waits.
    engine::Transform* born = PedistariansSpwanPos[i].get();
    engine::GameObject* ped = born ? engine::Instantiate(prefab, born->position(), born->rotation())
                                  : engine::Instantiate(prefab);
    Pedistarian.emplace_back(ped);
    co_await engine::NextFrame{};
    engine::Transform* spawn = PedistariansSpwanPos[i].get();
    if (!ped || !spawn) continue;
    ped->transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
    ped->transform()->SetParent(spawn, true);
    if (auto* move = ped->GetComponent<ObjectsMovement>()) {
      if (!move->_startPos) move->_startPos = spawn;
      if (!move->_targetPos && i < PedistariansTargetPos.size()) move->_targetPos = PedistariansTargetPos[i];
    }
  }
}

void PedistarianSpwaner::Reflect(engine::TypeBuilder<PedistarianSpwaner>& t) {
  t.field<&PedistarianSpwaner::RandomSpwanerIndex>()
      .field<&PedistarianSpwaner::PedistariansSpwanPos>()
      .field<&PedistarianSpwaner::PedistariansTargetPos>()
      .field<&PedistarianSpwaner::Pedistarian>();
}
