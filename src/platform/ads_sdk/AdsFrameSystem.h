#pragma once
#include "platform/engine/core/World.h"

namespace platform::ads {

// The SDK's part in the frame: answers due on the game's clock and
// main-thread work posted by the SDK's thread run at input time, then any ad overlay on screen advances by the frame's
// real time (ads count down while the game is paused).
class AdsFrameSystem : public engine::EngineSystem {
 public:
  void OnInput() override;
  int order() const override { return -100; }
};

}  // namespace platform::ads
