#include "platform/desktop/window/DesktopEvents.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/core/Screen.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/BackButton.h"

namespace platform::desktop {

using engine::InputFeed;
using engine::KeyCode;

DesktopEvents::DesktopEvents(DesktopWindow& window, DesktopEventHooks hooks)
    : window_(window), hooks_(std::move(hooks)) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

DesktopEvents::~DesktopEvents() {
  for (auto& [_, c] : controllers_) SDL_GameControllerClose(c);
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopEvents::OpenController(int index) {
  if (!SDL_IsGameController(index)) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    controllers_[id] = c;
    lastController_ = id;
  }
}

void DesktopEvents::Rumble(int milliseconds, float strength) {
  auto it = controllers_.find(lastController_);
  if (it == controllers_.end()) return;
  const Uint16 s = Uint16(std::clamp(strength, 0.f, 1.f) * 0xFFFF);
  SDL_GameControllerRumble(it->second, s, s, Uint32(std::max(milliseconds, 0)));
}

void DesktopEvents::UpdateScreenSize() {
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  engine::Screen::SetSize(w, h);
  engine::Screen::SetFullScreen(window_.fullscreen());
}

void DesktopEvents::Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void DesktopEvents::SetThrottle(ThrottleSource source, bool held) {
  const unsigned before = throttle_;
  throttle_ = held ? (throttle_ | source) : (throttle_ & ~unsigned(source));
  // Several things can hold the throttle at once; the key goes up with the last.
  if (!before && throttle_) InputFeed::PressKey(KeyCode::Space);
  if (before && !throttle_) InputFeed::ReleaseKey(KeyCode::Space);
}

void DesktopEvents::SetFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  hooks_.focusChanged(focused);
}

void DesktopEvents::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      close_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: close_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION: {
      float x, y;
      window_.ToScreen(e.motion.x, e.motion.y, x, y);
      InputFeed::MovePointer({x, y});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (button < 0) break;
      float x, y;
      window_.ToScreen(e.button.x, e.button.y, x, y);
      InputFeed::MovePointer({x, y});
      if (e.type == SDL_MOUSEBUTTONDOWN) InputFeed::PressPointer({x, y}, button);
      else InputFeed::ReleasePointer(button);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.repeat) break;
      const SDL_Keycode k = e.key.keysym.sym;
      // A rebind in the settings takes the next key, and nothing else sees it.
      if (down && hooks_.takeKey(KeyFor(k))) break;
      if (k == SDLK_F11 && down) {
        window_.SetFullscreen(!window_.fullscreen());
        UpdateScreenSize();
      }
      KeyCode key = KeyFor(k);
      // Esc is always the back key; a pause key set in the settings does the same.
      if (down && (k == SDLK_ESCAPE || (key != KeyCode::None && key == hooks_.pauseKey())))
        engine::BackButton::PressTopMost();
      // The drive key (Space unless set otherwise) holds the throttle; the
      // game hears it as Space, so Space itself only drives while it is the drive key.
      if (key != KeyCode::None && key == hooks_.driveKey()) {
        SetThrottle(kSpaceKey, down);
        break;
      }
      if (k == SDLK_SPACE) break;
      if (key == KeyCode::None) break;
      if (down) InputFeed::PressKey(key);
      else InputFeed::ReleaseKey(key);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!controllers_.count(SDL_JoystickGetDeviceInstanceID(e.cdevice.which))) OpenController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        // A controller pulled out while held must not leave the tram driving.
        SetThrottle(kPadButton, false);
        SetThrottle(kPadTrigger, false);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      lastController_ = e.cbutton.which;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) SetThrottle(kPadButton, down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B && down) engine::BackButton::PressTopMost();
      if (e.cbutton.button < 10) {
        KeyCode key = KeyCode(int(KeyCode::JoystickButton0) + e.cbutton.button);
        if (down) InputFeed::PressKey(key);
        else InputFeed::ReleaseKey(key);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      lastController_ = e.caxis.which;
      const float v = float(e.caxis.value) / 32767.f;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // Some slack between on and off so a trigger resting half-way does not flicker.
        if (v > 0.5f) SetThrottle(kPadTrigger, true);
        else if (v < 0.3f) SetThrottle(kPadTrigger, false);
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        float a = std::fabs(v) < 0.2f ? 0.f : std::clamp(v, -1.f, 1.f);
        // The stick's Y grows downwards; the game's "Vertical" grows upwards.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) InputFeed::SetAxis("Horizontal", a);
        else InputFeed::SetAxis("Vertical", -a);
      }
      break;
    }
    default:
      break;
  }
}

KeyCode DesktopEvents::KeyFor(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

}  // namespace platform::desktop
