#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "services/GameEvent.h"

namespace Vantoro::BroadcastSystem {

enum class DelayType { Scaled = 0, Unscaled = 1 };

// Cancels a delayed trigger that is still waiting.
class CancellationSource {
 public:
  void Cancel() { cancelled_ = true; }
  bool IsCancellationRequested() const { return cancelled_; }

 private:
  bool cancelled_ = false;
};

// Finds broadcast events by exact name and raises them, at once or after a
// delay. The event assets are loaded once, at the first use, and kept.
class GameEventsManager {
 public:
  static constexpr const char* PATH = "Vantoro/GameEvents";

  static void PopulateEvents();
  static bool CheckEventExists(const std::string& eventName);
  static void TriggerEvent(const std::string& eventName, const std::any& message);
  static void TriggerEventWithDelay(const std::string& eventName, const std::any& message, float delay,
                                    DelayType delayType, std::shared_ptr<CancellationSource> eventCancellationToken);
  static void CancelAllEvents();
  static bool TryGetGameEvent(const std::string& eventName, std::shared_ptr<GameEvent>& gameEvent);

  static void Trigger(const std::string& eventName) { TriggerEvent(eventName, std::any()); }
  static void Trigger(const std::string& eventName, float delay, DelayType delayType) {
    TriggerEventWithDelay(eventName, std::any(), delay, delayType, std::make_shared<CancellationSource>());
  }
  static void Trigger(const std::string& eventName, const std::any& message) { TriggerEvent(eventName, message); }
  static void Trigger(const std::string& eventName, const std::any& message, float delay, DelayType delayType) {
    TriggerEventWithDelay(eventName, message, delay, delayType, std::make_shared<CancellationSource>());
  }

  // Both report (and subscribe nothing) unless exactly one event has the name.
  static bool Subscribe(const std::string& eventName, const ActionWithObject& callback);
  static bool Subscribe(const std::string& eventName, const Action& callback);
  static bool Unsubscribe(const std::string& eventName, const ActionWithObject& callback);
  static bool Unsubscribe(const std::string& eventName, const Action& callback);

  static const std::vector<std::shared_ptr<GameEvent>>* gameEventsCollection();
  static const std::vector<std::shared_ptr<CancellationSource>>& eventCancellationTokens();
  // Real-time milliseconds of a delay as the trigger computes them.
  static int DelayMilliseconds(float delay, DelayType delayType, float timeScale);
};

}  // namespace Vantoro::BroadcastSystem
