#pragma once
#include <functional>
#include <string>

#include "platform/engine/core/Math.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/input/KeyCode.h"

namespace engine {

// Where input comes from: the desktop front end, tests and the autoplay
// driver call these between frames. Events are taken in order at the start
// of the next frame; a second change of the same key, button or finger
// waits for the frame after, so a press and release fed together still
// read as a press frame followed by a release frame.
class InputFeed {
 public:
  // Positions in pixels, origin bottom-left, Y up.
  static void PressPointer(Vector2 position, int button = 0);
  static void MovePointer(Vector2 position);
  static void ReleasePointer(int button = 0);
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  // A gamepad stick or trigger: "Horizontal"/"Vertical" in -1..1.
  static void SetAxis(const std::string& name, float value);
  static void BeginTouch(int fingerId, Vector2 position);
  static void MoveTouch(int fingerId, Vector2 position);
  static void EndTouch(int fingerId, Vector2 position);
  static void CancelTouch(int fingerId);

  // Sees every event as it is queued, whoever fed it: a run can be written
  // down and fed again, event for event. Null to stop listening.
  using Listener = std::function<void(const InputSystem::Event&)>;
  static void SetListener(Listener listener);
  // Queues one event as it was seen by a listener.
  static void Feed(InputSystem::Event e);
};

}  // namespace engine
