/*
 * Turns calls from outside the game into InputSystem events and queues them. The feeding methods
 * build an event and pass it to Push, which shows it to the one shared listener and then hands it
 * to the running world's InputSystem. No input state changes here; that happens when
 * InputSystem::OnInput drains its queue. Without a world the event is dropped with a warning and
 * the listener does not see it.
 */
#include "platform/engine/input/InputFeed.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/input/InputSystem.h"

namespace engine {
namespace {

using Kind = InputSystem::EventKind;

InputSystem::Event Make(Kind kind, KeyCode key = KeyCode::None, Vector2 position = {}, int fingerId = 0) {
  InputSystem::Event e{};
  e.kind = kind;
  e.key = key;
  e.position = position;
  e.fingerId = fingerId;
  return e;
}

InputFeed::Listener& TheListener() {
  static InputFeed::Listener listener;
  return listener;
}

void Push(InputSystem::Event e) {
  if (!World::Exists()) return Debug::LogWarning("Input fed with no world running; ignored");
  // The listener goes first because the next line moves the event away.
  if (TheListener()) TheListener()(e);
  World::Get().GetSystem<InputSystem>().Push(std::move(e));
}

KeyCode MouseKey(int button) {
  if (button < 0 || button >= kMouseButtonCount) {
    Debug::LogWarning("InputFeed: mouse button " + std::to_string(button) + " does not exist");
    return KeyCode::None;
  }
  // Relies on Mouse0, Mouse1 and Mouse2 being consecutive in KeyCode: button 2 gives Mouse2.
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

}  // namespace

void InputFeed::PressPointer(Vector2 position, int button) {
  KeyCode k = MouseKey(button);
  if (k == KeyCode::None) return;
  // Queued ahead of the press so the pointer is already in place when the button goes down.
  Push(Make(Kind::PointerMove, KeyCode::None, position));
  Push(Make(Kind::KeyDown, k));
}

void InputFeed::MovePointer(Vector2 position) { Push(Make(Kind::PointerMove, KeyCode::None, position)); }

void InputFeed::ReleasePointer(int button) {
  KeyCode k = MouseKey(button);
  if (k != KeyCode::None) Push(Make(Kind::KeyUp, k));
}

void InputFeed::PressKey(KeyCode key) { Push(Make(Kind::KeyDown, key)); }
void InputFeed::ReleaseKey(KeyCode key) { Push(Make(Kind::KeyUp, key)); }

void InputFeed::SetAxis(const std::string& name, float value) {
  InputSystem::Event e = Make(Kind::Axis);
  e.axis = name;
  e.value = value;
  Push(std::move(e));
}

void InputFeed::BeginTouch(int fingerId, Vector2 position) {
  Push(Make(Kind::TouchBegin, KeyCode::None, position, fingerId));
}
void InputFeed::MoveTouch(int fingerId, Vector2 position) {
  Push(Make(Kind::TouchMove, KeyCode::None, position, fingerId));
}
void InputFeed::EndTouch(int fingerId, Vector2 position) {
  // InputSystem takes only the phase from TouchEnd, so the lift position has to arrive as a move
  // first.
  Push(Make(Kind::TouchMove, KeyCode::None, position, fingerId));
  Push(Make(Kind::TouchEnd, KeyCode::None, position, fingerId));
}
// InputSystem ignores a cancel's position, so the finger keeps its last one.
void InputFeed::CancelTouch(int fingerId) { Push(Make(Kind::TouchCancel, KeyCode::None, {}, fingerId)); }

void InputFeed::SetListener(Listener listener) { TheListener() = std::move(listener); }
void InputFeed::Feed(InputSystem::Event e) { Push(std::move(e)); }

}  // namespace engine
