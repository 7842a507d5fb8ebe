#include "world/AICarSpwaner.h"

#include "world/LevelRefrence.h"
#include "platform/engine/audio/AudioSource.h"
#include "world/LaneMover.h"
#include "world/LaneSpawner.h"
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
  co_await SpawnAlongLanes<TrafficCarMovement>(
      {"AICarSpwaner", "car", "CAR/Car_", 6, [](engine::GameObject* car) { world_links::AddSoundSources(car); }},
      CarSpwanPos, CarTargetPos, CarSpwanerIndex, AICars);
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
  // The answer comes from LaneMover, not from AICars.
  return LaneMover::AnyNear(point, radius, fromSeconds, toSeconds);
}

void AICarSpwaner::Reflect(engine::TypeBuilder<AICarSpwaner>& t) {
  t.field<&AICarSpwaner::CarSpwanerIndex>()
      .field<&AICarSpwaner::CarSpwanPos>()
      .field<&AICarSpwaner::CarTargetPos>()
      .field<&AICarSpwaner::AICars>()
      .op<&AICarSpwaner::OnStopAll>();
}

TL_REGISTER_TYPE(AICarSpwaner)
