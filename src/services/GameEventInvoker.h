#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "services/GameEvent.h"

namespace Vantoro::BroadcastSystem {

// Raises one event from scene data (a button's click list, an animation event).
class GameEventInvoker : public engine::Component {
 public:
  std::shared_ptr<GameEvent> gameEvent;
  float delay = 0;  // seconds of game time

  // Schedules InvokeEvent after `delay`; nothing without an event.
  void Broadcast();
  void InvokeEvent();

  static void Reflect(engine::TypeBuilder<GameEventInvoker>& t);
};

}  // namespace Vantoro::BroadcastSystem
