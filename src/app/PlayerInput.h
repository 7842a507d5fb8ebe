#pragma once
#include <optional>
#include <string>

#include "platform/engine/core/Math.h"
#include "platform/engine/input/KeyCode.h"

namespace engine {
class GameObject;
}

namespace app {

// What a player does to the game, fed through the same doors a real one
// uses: the engine's input feed (fingers, the mouse, keys), the app's focus
// path and the device's network report. Scripts and the built-in player act
// only through here, never on the game's components.
//
// Every change is taken at the start of the next frame; a press and its
// release fed together still read as two frames (see InputFeed).
class PlayerInput {
 public:
  // The finger that holds the throttle and the one that taps; the mouse is 0.
  static constexpr int kThrottleFinger = 1;
  static constexpr int kTapFinger = 2;

  PlayerInput() = default;
  ~PlayerInput();  // lets go of whatever it still holds
  PlayerInput(const PlayerInput&) = delete;
  PlayerInput& operator=(const PlayerInput&) = delete;

  // Holds the throttle with a finger at a screen point, or with the Space key.
  void HoldThrottle(bool touch, engine::Vector2 screenPoint);
  void HoldThrottle() { HoldThrottle(false, {}); }
  void ReleaseThrottle();
  bool holdingThrottle() const { return held_ != Held::Nothing; }

  // A finger down and up at a screen point.
  void Tap(engine::Vector2 screenPoint);
  // The primary mouse button pressed and released at a screen point.
  void Click(engine::Vector2 screenPoint);

  // Presses `control` where it is drawn. Empty on success; otherwise why it
  // cannot be pressed (hidden, covered, not interactable, ...), and nothing
  // was fed.
  std::string Press(engine::GameObject* control);

  // A key pressed and released, with what the window does for it: Esc
  // presses the back control on top, F11 switches full screen.
  void TapKey(engine::KeyCode key);

  void SetFocus(bool focused);
  // The device reports the network gone (false) or up on a local network (true).
  void SetNetwork(bool reachable);
  // Back to what the machine's own network interfaces say.
  void UseSystemNetwork();

  // A point given as fractions of the screen from its top-left corner, in
  // the engine's screen pixels (origin bottom-left, Y up).
  static engine::Vector2 ScreenPoint(float fromLeft, float fromTop);

 private:
  enum class Held { Nothing, Finger, Space };
  Held held_ = Held::Nothing;
  engine::Vector2 heldAt_;
  bool networkOverridden_ = false;
};

}  // namespace app
