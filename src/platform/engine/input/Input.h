#pragma once
#include <string>

#include "platform/engine/core/Math.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/input/Touch.h"

namespace engine {

// This frame's input, as the front end (or a test) fed it. Down and Up are
// true for exactly the frame in which the change happened. With no world
// running everything reads as idle.
class Input {
 public:
  // Fingers on the screen. A held primary mouse button counts as one touch
  // (finger 0) whenever no real finger is down.
  static int touchCount();
  static Touch GetTouch(int index);
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);

  // 0 = primary (left), 1 = secondary, 2 = middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pixels, origin bottom-left, Y up; z is 0.
  static Vector3 mousePosition();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  // "Horizontal" and "Vertical": arrow keys and WASD eased over a third of a
  // second, or a gamepad stick, in -1..1. GetAxisRaw skips the easing.
  static float GetAxis(const std::string& name);
  static float GetAxisRaw(const std::string& name);
};

}  // namespace engine
