#include "world/LaneSpawner.h"

#include <string>

#include "platform/engine/content/Content.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Random.h"
#include "world/ObjectsMovement.h"
#include "world/TrafficCarMovement.h"

template <class Mover>
engine::Routine SpawnAlongLanes(LaneSpawn plan, const std::vector<engine::Ref<engine::Transform>>& spawns,
                                const std::vector<engine::Ref<engine::Transform>>& targets, int& kind,
                                std::vector<engine::Ref<engine::GameObject>>& spawned) {
  for (size_t i = 0; i < spawns.size(); ++i) {
    kind = i == 0 ? 1 : engine::Random::Range(2, plan.kindsEnd);
    std::string path = std::string(plan.prefix) + std::to_string(kind);
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    if (!prefab) {
      engine::Debug::LogWarning(std::string(plan.owner) + ": " + plan.what + " template \"" + path + "\" is missing");
      continue;
    }
    engine::Transform* born = spawns[i].get();
    engine::GameObject* object =
        born ? engine::Instantiate(prefab, born->position(), born->rotation()) : engine::Instantiate(prefab);
    spawned.emplace_back(object);
    co_await engine::NextFrame{};
    engine::Transform* spawn = spawns[i].get();
    if (!object || !spawn) continue;
    object->transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
    object->transform()->SetParent(spawn, true);
    if (auto* move = object->GetComponent<Mover>()) {
      if (!move->_startPos) move->_startPos = spawn;
      if (!move->_targetPos && i < targets.size()) move->_targetPos = targets[i];
    }
    if (plan.placed) plan.placed(object);
  }
}

template engine::Routine SpawnAlongLanes<TrafficCarMovement>(LaneSpawn, const std::vector<engine::Ref<engine::Transform>>&,
                                                             const std::vector<engine::Ref<engine::Transform>>&, int&,
                                                             std::vector<engine::Ref<engine::GameObject>>&);
template engine::Routine SpawnAlongLanes<ObjectsMovement>(LaneSpawn, const std::vector<engine::Ref<engine::Transform>>&,
                                                          const std::vector<engine::Ref<engine::Transform>>&, int&,
                                                          std::vector<engine::Ref<engine::GameObject>>&);
