#include "world/AICarSpwaner.h"

#include "world/LevelRefrence.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/audio/AudioSource.h"
#include "world/LaneMover.h"
#include "world/TrafficCarMovement.h"
#include "world/WorldLinks.h"

void AICarSpwaner::Start() { StartCoroutine(SpawnCars()); }

engine::Routine AICarSpwaner::SpawnCars() {
  co_await engine::NextFrame{};
  auto* ref = world_links::CurrentLevel();
  if (ref) {
    CarSpwanPos.insert(CarSpwanPos.end(), ref->CarSpwanPoints.begin(), ref->CarSpwanPoints.end());
    CarTargetPos.insert(CarTargetPos.end(), ref->CarTargetPoints.begin(), ref->CarTargetPoints.end());
  }
  for (size_t i = 0; i < CarSpwanPos.size(); ++i) {
    CarSpwanerIndex = i == 0 ? 1 : engine::Random::Range(2, 6);
    std::string path = "CAR/Car_" + std::to_string(CarSpwanerIndex);
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    if (!prefab) {
      engine::Debug::LogWarning("AICarSpwaner: car template \"" + path + "\" is missing");
      continue;
    }
    // Born at its spawn point, so it never stands a frame at the origin
    // where the tram waits.
    engine::Transform* born = CarSpwanPos[i].get();
    engine::GameObject* car = born ? engine::Instantiate(prefab, born->position(), born->rotation())
                                  : engine::Instantiate(prefab);
    AICars.emplace_back(car);
    co_await engine::NextFrame{};
    engine::Transform* spawn = CarSpwanPos[i].get();
    if (!car || !spawn) continue;
    car->transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
    car->transform()->SetParent(spawn, true);
    if (auto* move = car->GetComponent<TrafficCarMovement>()) {
      if (!move->_startPos) move->_startPos = spawn;
      if (!move->_targetPos && i < CarTargetPos.size()) move->_targetPos = CarTargetPos[i];
    }
    world_links::AddSoundSources(car);
  }
  world_links::ApplySoundSettings();
}

void AICarSpwaner::OnStopAll() {
  for (auto& car : AICars) {
    if (!car) continue;
    if (auto* move = car->GetComponent<TrafficCarMovement>()) move->Freeze();
    for (auto* source : car->GetComponents<engine::AudioSource>()) source->mute = true;
  }
}

bool AICarSpwaner::IsTrafficComing(engine::Vector3 point, float radius, float fromSeconds, float toSeconds) {
  return LaneMover::AnyNear(point, radius, fromSeconds, toSeconds);
}

void AICarSpwaner::Reflect(engine::TypeBuilder<AICarSpwaner>& t) {
  t.field<&AICarSpwaner::CarSpwanerIndex>()
      .field<&AICarSpwaner::CarSpwanPos>()
      .field<&AICarSpwaner::CarTargetPos>()
      .field<&AICarSpwaner::AICars>()
      .op("OnStopAll", &AICarSpwaner::OnStopAll);
}
