#pragma once
#include "platform/ads_sdk/Event.h"

namespace platform::ads {

enum class AppState { Foreground, Background };

// Tells the game when the app comes back to the foreground or leaves it
// (app-open ads are shown on the way back). The front end feeds it from
// window focus changes; repeated reports of the same state are not raised
// again. The event arrives like the SDK's other events.
class AppStateEventNotifier {
 public:
  static Event<AppState> AppStateChanged;

  static void NotifyAppState(AppState state);
  static AppState CurrentState();
  // Back to the foreground without raising anything (HouseAdScript::Reset).
  static void ResetState();
};

}  // namespace platform::ads
