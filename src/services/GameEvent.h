#pragma once
#include <any>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/content/Reflection.h"
#include "services/GameEventCallback.h"

namespace Vantoro::BroadcastSystem {

// A named event asset under Resources/Vantoro/GameEvents. Subscriptions live
// only in memory.
class GameEvent : public engine::Asset {
 public:
  std::vector<Action> onTrigger;
  std::vector<ActionWithObject> onBroadcast;

  // Trigger subscribers first, then broadcast subscribers with the payload,
  // each in the order they subscribed.
  void Broadcast(const std::any& obj);
  void Broadcast() { Broadcast(std::any()); }

  void Subscribe(const Action& callback) { onTrigger.push_back(callback); }
  void Subscribe(const ActionWithObject& callback) { onBroadcast.push_back(callback); }
  // Takes out one equal registration, the most recent one.
  void Unsubscribe(const Action& callback);
  void Unsubscribe(const ActionWithObject& callback);

  static void Reflect(engine::TypeBuilder<GameEvent>&) {}
};

}  // namespace Vantoro::BroadcastSystem
