/*
 * Builds a callback that holds its sender through a Ref and tests both sender and manager when it
 * runs, not when it is made.
 */
#include "services/AnalyticsCallbacks.h"

#include <utility>

#include "services/FirebaseManager.h"

namespace Vantoro::Firebase {

std::function<void()> LogLater(engine::Object* sender, std::string eventName) {
  engine::Ref<engine::Object> self(sender);
  return [self, eventName = std::move(eventName)] {
    if (self && FirebaseManager::Main) FirebaseManager::Main->LogEvent(eventName, self.get());
  };
}

}  // namespace Vantoro::Firebase
