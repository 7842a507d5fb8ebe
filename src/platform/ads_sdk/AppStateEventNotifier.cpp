/*
 * Holds the last reported app state in an atomic and hands an event to EventDelivery when a report
 * changes it.
 */
#include "platform/ads_sdk/AppStateEventNotifier.h"

#include <atomic>

#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"

namespace platform::ads {
namespace {
std::atomic<AppState> current{AppState::Foreground};
}

Event<AppState> AppStateEventNotifier::AppStateChanged;

void AppStateEventNotifier::NotifyAppState(AppState state) {
  // The exchange stores and compares in one step, so of two threads reporting the same change only
  // one goes on.
  if (current.exchange(state) == state) return;
  MainThreadDispatcher::AttachToWorld();
  EventDelivery::Event([state] { AppStateChanged.Raise(state); });
}

AppState AppStateEventNotifier::CurrentState() { return current; }

void AppStateEventNotifier::ResetState() { current = AppState::Foreground; }

}  // namespace platform::ads
