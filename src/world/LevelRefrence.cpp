#include "world/LevelRefrence.h"

#include "services/GameEventsManager.h"

using Vantoro::BroadcastSystem::GameEventsManager;

void LevelRefrence::OnPickUpPoint() { GameEventsManager::Trigger("OnPassengerPick"); }
void LevelRefrence::OnDropOffPoint() { GameEventsManager::Trigger("OnPassengerDrop"); }
void LevelRefrence::OnCurvePoint() { GameEventsManager::Trigger("CamOnCurve"); }
void LevelRefrence::OffCurvePoint() { GameEventsManager::Trigger("CamOfCurve"); }

void LevelRefrence::Reflect(engine::TypeBuilder<LevelRefrence>& t) {
  t.field<&LevelRefrence::splineComputer>()
      .field<&LevelRefrence::DAudioSource>()
      .field<&LevelRefrence::PassengersSpwanLoc>()
      .field<&LevelRefrence::PassengersDropLoc>()
      .field<&LevelRefrence::EndTriggerValue>()
      .field<&LevelRefrence::PedSpwaners>()
      .field<&LevelRefrence::PedTargetPos>()
      .field<&LevelRefrence::CarSpwanPoints>()
      .field<&LevelRefrence::CarTargetPoints>()
      .op<&LevelRefrence::OnPickUpPoint>()
      .op<&LevelRefrence::OnDropOffPoint>()
      .op<&LevelRefrence::OnCurvePoint>()
      .op<&LevelRefrence::OffCurvePoint>();
}

TL_REGISTER_TYPE(LevelRefrence)
