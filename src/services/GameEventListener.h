#pragma once
#include <any>
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/PersistentEvent.h"
#include "services/GameEvent.h"

namespace Vantoro::BroadcastSystem {

// Forwards one event to a reaction list set in scene data, for as long as
// it is enabled.
class GameEventListener : public engine::Component {
 public:
  std::shared_ptr<GameEvent> gameEvent;
  engine::PersistentEvent<std::any> onBroadcast;

  void OnEnable() override;
  void OnDisable() override;
  void Broadcast(const std::any& obj);

  static void Reflect(engine::TypeBuilder<GameEventListener>& t);

 private:
  ActionWithObject Callback() { return ActionWithObject::Bind(this, &GameEventListener::Broadcast); }
  // The event subscribed to, kept so the same one is left when disabled.
  std::shared_ptr<GameEvent> subscribed_;
};

}  // namespace Vantoro::BroadcastSystem
