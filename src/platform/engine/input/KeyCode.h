#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/content/NamedEnum.h"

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

// "Space", "A", "Alpha1", ... as content, preferences and logs spell them;
// content may also give the enum's number.
// clang-format off
inline constexpr std::array<std::string_view, kKeyCodeCount> kKeyCodeNames = {
    "None",
    "Backspace", "Tab", "Return", "Escape", "Space", "Delete",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "UpArrow", "DownArrow", "RightArrow", "LeftArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Mouse0", "Mouse1", "Mouse2",
    "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4",
    "JoystickButton5", "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9",
};
// clang-format on
ENGINE_NAMED_ENUM_CODEC(KeyCode, kKeyCodeNames);

// "None" for a value outside the table.
inline std::string_view KeyCodeName(KeyCode k) {
  const std::string_view n = EnumName(k);
  return n.empty() ? std::string_view("None") : n;
}
inline std::optional<KeyCode> KeyCodeFromName(std::string_view name) { return EnumFromName<KeyCode>(name); }

}  // namespace engine
