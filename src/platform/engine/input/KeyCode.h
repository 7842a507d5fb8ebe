#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/content/Reflection.h"

namespace engine {

// Keys, mouse buttons and gamepad buttons, one switch each. The mouse buttons
// are keys too, so GetKey(KeyCode::Mouse0) and GetMouseButton(0) agree.
// clang-format off
enum class KeyCode {
  None,
  Backspace, Tab, Return, Escape, Space, Delete,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  UpArrow, DownArrow, RightArrow, LeftArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Mouse0, Mouse1, Mouse2,
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  Count
};
// clang-format on

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);
constexpr int kMouseButtonCount = 3;

// "Space", "A", "Alpha1", ... as content and logs spell them.
std::string_view KeyCodeName(KeyCode k);
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

// Content writes keys by name ("Space"); a number is read as the enum value.
template <>
struct FieldCodec<KeyCode> {
  static void Read(KeyCode& v, const Json& j, LoadContext& c);
  static Json Write(const KeyCode& v, SaveContext&) { return std::string(KeyCodeName(v)); }
};

}  // namespace engine
