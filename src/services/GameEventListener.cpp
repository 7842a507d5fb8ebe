#include "services/GameEventListener.h"

namespace Vantoro::BroadcastSystem {

void GameEventListener::OnEnable() {
  if (!gameEvent) return;
  subscribed_ = gameEvent;
  subscribed_->Subscribe(Callback());
}

void GameEventListener::OnDisable() {
  if (!subscribed_) return;
  // Callback() builds a new object on each call, but it equals the registered one because target
  // and method are the same.
  subscribed_->Unsubscribe(Callback());
  subscribed_ = nullptr;
}

void GameEventListener::Broadcast(const std::any& obj) { onBroadcast.Invoke(obj); }

void GameEventListener::Reflect(engine::TypeBuilder<GameEventListener>& t) {
  t.field<&GameEventListener::gameEvent>()
      .field<&GameEventListener::onBroadcast>()
      .op<&GameEventListener::Broadcast>();
}


TL_REGISTER_TYPE(GameEventListener)

}  // namespace Vantoro::BroadcastSystem
