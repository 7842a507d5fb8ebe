#pragma once
#include <memory>
#include <vector>

#include "platform/ads_sdk/AdOverlay.h"
#include "platform/ads_sdk/OverlayPresenter.h"

namespace platform::ads {

// The full-screen ads on screen (at most one at a time) with their
// presenters. Main thread only.
class AdOverlayHost {
 public:
  static constexpr const char* kTemplate = "Ads/HouseAdOverlay";

  // Puts the overlay on screen and begins it (opened, impression).
  static void Show(std::shared_ptr<AdOverlay> overlay);
  // Advances the overlay by real time and refreshes its countdown; drops it
  // once closed. The engine calls this every frame.
  static void Tick(double unscaledDt);
  // The overlay on screen, or null.
  static AdOverlay* Current();
  static OverlayPresenter* CurrentPresenter();
  static bool IsShowing() { return Current() != nullptr; }
  // Aborts whatever is on screen (no reward, closed event).
  static void CloseAll();
};

}  // namespace platform::ads
