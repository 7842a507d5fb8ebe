/*
 * Answers input queries by forwarding them to the world's InputSystem, which holds the state. Each
 * query goes through System(), which gives null when there is no world, and then falls back to an
 * idle value, so callers need no check of their own. Mouse buttons are mapped to key codes and
 * share the key queries.
 */
#include "platform/engine/input/Input.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/input/InputSystem.h"

namespace engine {
namespace {

// GetSystem creates the InputSystem on first use, so even a query can add it to the world.
InputSystem* System() { return World::Exists() ? &World::Get().GetSystem<InputSystem>() : nullptr; }

KeyCode MouseKey(int button) {
  // Out-of-range buttons become KeyCode::None; valid ones count up from Mouse0, so button 2 is
  // Mouse0 + 2.
  if (button < 0 || button >= kMouseButtonCount) return KeyCode::None;
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

bool KnownAxis(const std::string& name) {
  if (name == "Horizontal" || name == "Vertical") return true;
  // Logged on each call with an unknown name, not once per name.
  Debug::LogWarning("Input axis \"" + name + "\" is not set up; it reads as 0");
  return false;
}

}  // namespace

int Input::touchCount() {
  auto* s = System();
  return s ? int(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  auto* s = System();
  if (!s || index < 0 || index >= int(s->touches().size())) {
    Debug::LogWarning("Input::GetTouch(" + std::to_string(index) + "): no such touch");
    return {};
  }
  return s->touches()[size_t(index)];
}

bool Input::multiTouchEnabled() {
  auto* s = System();
  return s ? s->multiTouchEnabled : true;
}

void Input::SetMultiTouchEnabled(bool on) {
  // Without a world the setting is dropped, not kept for the next one.
  if (auto* s = System()) s->multiTouchEnabled = on;
}

bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }

Vector3 Input::mousePosition() {
  auto* s = System();
  if (!s) return {};
  Vector2 p = s->mousePosition();
  return {p.x, p.y, 0};
}

bool Input::GetKey(KeyCode key) {
  auto* s = System();
  return s && s->held(key);
}
bool Input::GetKeyDown(KeyCode key) {
  auto* s = System();
  return s && s->down(key);
}
bool Input::GetKeyUp(KeyCode key) {
  auto* s = System();
  return s && s->up(key);
}
bool Input::anyKey() {
  auto* s = System();
  return s && s->anyHeld();
}
bool Input::anyKeyDown() {
  auto* s = System();
  return s && s->anyDown();
}

float Input::GetAxis(const std::string& name) {
  auto* s = System();
  // The system is tested first, so without a world the name goes unchecked and no warning is
  // logged.
  return s && KnownAxis(name) ? s->Axis(name, false) : 0.f;
}
float Input::GetAxisRaw(const std::string& name) {
  auto* s = System();
  return s && KnownAxis(name) ? s->Axis(name, true) : 0.f;
}

}  // namespace engine
