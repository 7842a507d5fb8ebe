#include "platform/ads_sdk/AdSize.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Screen.h"

namespace platform::ads {

AdSize AdSize::AnchoredAdaptiveForCurrentOrientation(int width) {
  int w = width == kFullWidth ? engine::Screen::width() : width;
  if (w <= 0) w = 320;
  bool landscape = engine::Screen::width() > engine::Screen::height();
  // Landscape screens get flatter banners so the game keeps its height.
  double share = landscape ? 0.10 : 0.15;
  int h = std::clamp(int(std::lround(w * share)), 50, 90);
  return {Kind::AnchoredAdaptive, w, h};
}

}  // namespace platform::ads
