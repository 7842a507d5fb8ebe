#pragma once
#include <SDL.h>

#include <functional>
#include <map>

#include "platform/desktop/window/DesktopWindow.h"
#include "platform/engine/input/KeyCode.h"

namespace platform::desktop {

// What the game decides about keys and focus, filled in by the program that
// opens the window; the defaults are a game with no settings: Esc pauses,
// Space drives, and focus changes go nowhere.
struct DesktopEventHooks {
  // True when the game spends `key` itself (a rebind in the settings took it).
  std::function<bool(engine::KeyCode key)> takeKey = [](engine::KeyCode) { return false; };
  std::function<engine::KeyCode()> pauseKey = [] { return engine::KeyCode::Escape; };
  std::function<engine::KeyCode()> driveKey = [] { return engine::KeyCode::Space; };
  std::function<void(bool focused)> focusChanged = [](bool) {};
};

// Turns SDL events into engine input and window state: the mouse is one
// finger, the drive key (Space unless the settings say otherwise) / a controller's A button or right trigger hold the
// throttle, Esc (or the controller's B) presses the back control on
// screen, F11 switches full screen, focus changes send the game to the
// background and back.
class DesktopEvents {
 public:
  explicit DesktopEvents(DesktopWindow& window, DesktopEventHooks hooks = {});
  ~DesktopEvents();
  DesktopEvents(const DesktopEvents&) = delete;
  DesktopEvents& operator=(const DesktopEvents&) = delete;

  // Handles every pending event.
  void Pump();
  void Handle(const SDL_Event& e);
  // The window was closed (or the system asked the game to quit).
  bool closeRequested() const { return close_; }
  bool focused() const { return focused_; }
  // Tells the engine the drawable size (start-up and after a resize).
  void UpdateScreenSize();

  // A short rumble on the controller last used, for the vibration bridge.
  void Rumble(int milliseconds, float strength);

  // The engine key for an SDL key; KeyCode::None for keys the game has no name for.
  static engine::KeyCode KeyFor(SDL_Keycode key);

 private:
  enum ThrottleSource : unsigned { kSpaceKey = 1, kPadButton = 2, kPadTrigger = 4 };
  void SetThrottle(ThrottleSource source, bool held);
  void SetFocus(bool focused);
  void OpenController(int deviceIndex);

  DesktopWindow& window_;
  DesktopEventHooks hooks_;
  bool close_ = false;
  bool focused_ = true;
  unsigned throttle_ = 0;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  SDL_JoystickID lastController_ = -1;
};

}  // namespace platform::desktop
