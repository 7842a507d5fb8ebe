#pragma once
#include "platform/engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are in pixels, origin at the
// bottom-left corner of the screen, Y up.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;
  Vector2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Canceled;
  int tapCount = 1;
};

}  // namespace engine
