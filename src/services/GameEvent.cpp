#include "services/GameEvent.h"

#include <algorithm>

namespace Vantoro::BroadcastSystem {
namespace {
template <class V, class C>
void RemoveLast(V& list, const C& callback) {
  auto it = std::find(list.rbegin(), list.rend(), callback);
  // A reverse iterator's base() lies one past its element, so it is advanced first: in {a, b, a},
  // removing a erases index 2.
  if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

void GameEvent::Broadcast(const std::any& obj) {
  // Copies: a subscriber may subscribe or unsubscribe while being called.
  auto triggers = onTrigger;
  for (auto& t : triggers) t();
  // Copied only after the triggers have run, so a broadcast subscriber that a trigger adds is
  // still called this time.
  auto broadcasts = onBroadcast;
  for (auto& b : broadcasts) b(obj);
}

void GameEvent::Unsubscribe(const Action& callback) { RemoveLast(onTrigger, callback); }
void GameEvent::Unsubscribe(const ActionWithObject& callback) { RemoveLast(onBroadcast, callback); }


TL_REGISTER_TYPE(GameEvent)

}  // namespace Vantoro::BroadcastSystem
