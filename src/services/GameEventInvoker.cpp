#include "services/GameEventInvoker.h"

namespace Vantoro::BroadcastSystem {

void GameEventInvoker::Broadcast() {
  if (!gameEvent) return;
  Invoke("InvokeEvent", delay);
}

void GameEventInvoker::InvokeEvent() {
  // Tested again because the event may have been unassigned during the delay.
  if (gameEvent) gameEvent->Broadcast(std::any());
}

void GameEventInvoker::Reflect(engine::TypeBuilder<GameEventInvoker>& t) {
  t.field<&GameEventInvoker::gameEvent>()
      .field<&GameEventInvoker::delay>()
      .op<&GameEventInvoker::Broadcast>()
      .op<&GameEventInvoker::InvokeEvent>();
}


TL_REGISTER_TYPE(GameEventInvoker)

}  // namespace Vantoro::BroadcastSystem
