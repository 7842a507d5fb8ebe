#pragma once
#include <functional>
#include <vector>

#include "ads/AdCallbacks.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"

namespace Vantoro::AdMob {

// Gathers the player's consent, then initialises the ads SDK, then runs the
// scene's delayed actions (the first ad loads). Starts on its own first
// frame; the facade only waits for it.
class AdMobInitialization : public engine::Component {
 public:
  struct OnInitializedEvent {
    float Delay = 0;  // seconds of game time after the previous entry
    engine::PersistentEvent<> Action;
    static void Reflect(engine::TypeBuilder<OnInitializedEvent>& t);
  };

  std::vector<OnInitializedEvent> _onInitializedEvents;
  AdCallback _initializationCallback;
  bool _gdprConcluded = false;

  void Init(AdCallback callback) { _initializationCallback = std::move(callback); }
  void CheckGDPRConsent();

  bool sdkInitialized() const { return sdkInitialized_; }

  void Start() override;
  static void Reflect(engine::TypeBuilder<AdMobInitialization>& t);

 private:
  engine::Routine StartUp();
  engine::Routine DelayedActions();
  void OnSdkInitialized();
  bool sdkInitialized_ = false;
  bool paused_ = false;
};

}  // namespace Vantoro::AdMob
