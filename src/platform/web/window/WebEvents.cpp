#include "platform/web/window/WebEvents.h"

#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/BackButton.h"

namespace platform::web {
namespace {

using engine::InputFeed;
using engine::KeyCode;

constexpr int kDown = 0, kMove = 1, kUp = 2, kCancel = 3;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto* self = static_cast<WebEvents*>(data);
  const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown : type == EMSCRIPTEN_EVENT_MOUSEUP ? kUp : kMove;
  self->Pointer(kind, double(e->targetX), double(e->targetY), int(e->button));
  return kind == kDown ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto* self = static_cast<WebEvents*>(data);
  const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? kDown
                   : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMove
                   : type == EMSCRIPTEN_EVENT_TOUCHEND  ? kUp
                                                        : kCancel;
  int ids[32];
  double xs[32], ys[32];
  bool changed[32];
  const int n = e->numTouches < 32 ? e->numTouches : 32;
  for (int i = 0; i < n; ++i) {
    ids[i] = int(e->touches[i].identifier);
    xs[i] = double(e->touches[i].targetX);
    ys[i] = double(e->touches[i].targetY);
    changed[i] = e->touches[i].isChanged;
  }
  self->Touches(kind, n, ids, xs, ys, changed);
  // No mouse events made up from the touch, no scrolling or zooming.
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  return static_cast<WebEvents*>(data)->Key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->code, e->repeat) ? EM_TRUE
                                                                                                 : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  static_cast<WebEvents*>(data)->Focus(!e->hidden);
  return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* data) {
  static_cast<WebEvents*>(data)->Focus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

}  // namespace

KeyCode KeyForCode(const char* code) {
  const std::string c = code ? code : "";
  if (c.size() == 4 && c.rfind("Key", 0) == 0 && c[3] >= 'A' && c[3] <= 'Z')
    return KeyCode(int(KeyCode::A) + (c[3] - 'A'));
  if (c.size() == 6 && c.rfind("Digit", 0) == 0 && c[5] >= '0' && c[5] <= '9')
    return KeyCode(int(KeyCode::Alpha0) + (c[5] - '0'));
  if (c.size() >= 2 && c[0] == 'F' && c.size() <= 3) {
    const int n = std::atoi(c.c_str() + 1);
    if (n >= 1 && n <= 12) return KeyCode(int(KeyCode::F1) + n - 1);
  }
  static const struct {
    const char* code;
    KeyCode key;
  } kNamed[] = {
      {"Space", KeyCode::Space},          {"Enter", KeyCode::Return},          {"NumpadEnter", KeyCode::Return},
      {"Escape", KeyCode::Escape},        {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
      {"Delete", KeyCode::Delete},        {"ArrowUp", KeyCode::UpArrow},       {"ArrowDown", KeyCode::DownArrow},
      {"ArrowLeft", KeyCode::LeftArrow},  {"ArrowRight", KeyCode::RightArrow}, {"ShiftLeft", KeyCode::LeftShift},
      {"ShiftRight", KeyCode::RightShift}, {"ControlLeft", KeyCode::LeftControl},
      {"ControlRight", KeyCode::RightControl}, {"AltLeft", KeyCode::LeftAlt}, {"AltRight", KeyCode::RightAlt},
  };
  for (const auto& n : kNamed)
    if (c == n.code) return n.key;
  return KeyCode::None;
}

namespace {

// Puts every listener the game's input needs on the page, each calling
// `self`; with null, takes them all off again.
void SetListeners(const char* canvas, WebEvents* self) {
  const auto mouse = self ? OnMouse : nullptr;
  const auto touch = self ? OnTouch : nullptr;
  const auto key = self ? OnKey : nullptr;
  const auto focus = self ? OnFocus : nullptr;
  emscripten_set_mousedown_callback(canvas, self, EM_TRUE, mouse);
  // Moves and releases are heard on the whole page, so a drag that leaves
  // the canvas still ends.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, mouse);
  emscripten_set_touchstart_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchmove_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchend_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
  emscripten_set_visibilitychange_callback(self, EM_TRUE, self ? OnVisibility : nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, focus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, focus);
}

}  // namespace

WebEvents::WebEvents(WebCanvas& canvas, WebEventHooks hooks) : canvas_(canvas), hooks_(std::move(hooks)) {
  SetListeners(canvas_.selector().c_str(), this);
}

WebEvents::~WebEvents() { SetListeners(canvas_.selector().c_str(), nullptr); }

engine::Vector2 WebEvents::ToBuffer(double cssX, double cssY) const {
  const double w = canvas_.cssWidth() > 0 ? canvas_.cssWidth() : 1;
  const double h = canvas_.cssHeight() > 0 ? canvas_.cssHeight() : 1;
  return {float(cssX * canvas_.width() / w), float((h - cssY) * canvas_.height() / h)};
}

void WebEvents::Gesture() { hooks_.gesture(); }

void WebEvents::Pointer(int type, double cssX, double cssY, int button) {
  if (button < 0 || button > 2) return;
  if (type == kDown) {
    Gesture();
    mouseDown_ = true;
    InputFeed::MovePointer(ToBuffer(cssX, cssY));
    InputFeed::PressPointer(ToBuffer(cssX, cssY), button);
  } else if (type == kUp) {
    if (!mouseDown_) return;
    Gesture();
    mouseDown_ = false;
    InputFeed::MovePointer(ToBuffer(cssX, cssY));
    InputFeed::ReleasePointer(button);
  } else {
    InputFeed::MovePointer(ToBuffer(cssX, cssY));
  }
}

void WebEvents::Touches(int type, int count, const int* ids, const double* xs, const double* ys,
                        const bool* changed) {
  if (type == kUp) Gesture();
  for (int i = 0; i < count; ++i) {
    if (!changed[i]) continue;
    const engine::Vector2 at = ToBuffer(xs[i], ys[i]);
    switch (type) {
      case kDown: InputFeed::BeginTouch(ids[i], at); break;
      case kMove: InputFeed::MoveTouch(ids[i], at); break;
      case kUp: InputFeed::EndTouch(ids[i], at); break;
      default: InputFeed::CancelTouch(ids[i]); break;
    }
  }
}

bool WebEvents::Key(bool down, const char* code, bool repeat) {
  if (down) Gesture();
  if (down && repeat) return true;
  const KeyCode key = KeyForCode(code);
  // A rebind in the settings takes the next key, and nothing else sees it.
  if (down && hooks_.takeKey(key)) return true;
  // The browser keeps its own keys (reload, developer tools, full screen).
  if (key == KeyCode::None || (key >= KeyCode::F1 && key <= KeyCode::F12)) return false;
  if (down && (key == KeyCode::Escape || key == hooks_.pauseKey())) engine::BackButton::PressTopMost();
  // The drive key holds the throttle, which the game hears as Space.
  if (key == hooks_.driveKey()) {
    if (down) InputFeed::PressKey(KeyCode::Space);
    else InputFeed::ReleaseKey(KeyCode::Space);
    return true;
  }
  if (key == KeyCode::Space) return true;
  if (down) InputFeed::PressKey(key);
  else InputFeed::ReleaseKey(key);
  return true;
}

void WebEvents::Focus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  hooks_.focusChanged(focused);
}

}  // namespace platform::web
