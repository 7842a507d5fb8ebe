#pragma once
#include <functional>

#include "platform/engine/input/KeyCode.h"
#include "platform/web/window/WebCanvas.h"

namespace platform::web {

// What the game decides about keys and focus (the same questions the
// desktop's events ask; the program fills them in).
struct WebEventHooks {
  std::function<bool(engine::KeyCode key)> takeKey = [](engine::KeyCode) { return false; };
  std::function<engine::KeyCode()> pauseKey = [] { return engine::KeyCode::Escape; };
  std::function<engine::KeyCode()> driveKey = [] { return engine::KeyCode::Space; };
  std::function<void(bool focused)> focusChanged = [](bool) {};
  // A tap, click or key: browsers let a page start its sound only in one
  // (a finger counts when it is lifted), so every one gives it a try.
  std::function<void()> gesture = [] {};
};

// Turns the page's events into engine input: every finger on the canvas is
// a touch (holding one drives), the mouse is one finger, keys as on the
// desktop (the drive key holds the throttle, Esc or the pause key presses
// the back control). A hidden tab or a window that lost focus sends the
// game to the background. Positions are the drawing buffer's pixels,
// origin bottom-left.
class WebEvents {
 public:
  WebEvents(WebCanvas& canvas, WebEventHooks hooks);
  ~WebEvents();
  WebEvents(const WebEvents&) = delete;
  WebEvents& operator=(const WebEvents&) = delete;

  // Called by the callbacks; public for them only.
  void Pointer(int type, double cssX, double cssY, int button);
  void Touches(int type, int count, const int* ids, const double* xs, const double* ys, const bool* changed);
  bool Key(bool down, const char* code, bool repeat);
  void Focus(bool focused);
  void Gesture();

 private:
  engine::Vector2 ToBuffer(double cssX, double cssY) const;

  WebCanvas& canvas_;
  WebEventHooks hooks_;
  bool focused_ = true;
  bool mouseDown_ = false;
};

// The engine's key for a KeyboardEvent.code ("Space", "ArrowUp", "KeyA").
engine::KeyCode KeyForCode(const char* code);

}  // namespace platform::web
