#include "flow/LevelRefrence.h"

#include "services/GameEventsManager.h"

using Vantoro::BroadcastSystem::GameEventsManager;

void LevelRefrence::OnPickUpPoint() { GameEventsManager::Trigger("OnPassengerPick"); }
void LevelRefrence::OnDropOffPoint() { GameEventsManager::Trigger("OnPassengerDrop"); }
void LevelRefrence::OnCurvePoint() { GameEventsManager::Trigger("CamOnCurve"); }
// The event name has a single f, unlike the method; listeners have to use this exact text.
void LevelRefrence::OffCurvePoint() { GameEventsManager::Trigger("CamOfCurve"); }

void LevelRefrence::Reflect(engine::TypeBuilder<LevelRefrence>& t) {
  t.field("splineComputer", &LevelRefrence::splineComputer)
      .field("DAudioSource", &LevelRefrence::DAudioSource)
      .field("PassengersSpwanLoc", &LevelRefrence::PassengersSpwanLoc)
      .field("PassengersDropLoc", &LevelRefrence::PassengersDropLoc)
      .field("EndTriggerValue", &LevelRefrence::EndTriggerValue)
      .field("PedSpwaners", &LevelRefrence::PedSpwaners)
      .field("PedTargetPos", &LevelRefrence::PedTargetPos)
      .field("CarSpwanPoints", &LevelRefrence::CarSpwanPoints)
      .field("CarTargetPoints", &LevelRefrence::CarTargetPoints)
      .op("OnPickUpPoint", &LevelRefrence::OnPickUpPoint)
      .op("OnDropOffPoint", &LevelRefrence::OnDropOffPoint)
      .op("OnCurvePoint", &LevelRefrence::OnCurvePoint)
      .op("OffCurvePoint", &LevelRefrence::OffCurvePoint);
}
