/*
 * Translates KeyCode values to and from their names and reads them from JSON content. A name's
 * place in kNames is its enum value, so the table must keep the enum's order; "Space", for
 * example, is at index 5. The reader takes a name or a number and reports anything else through
 * the load context.
 */
#include "platform/engine/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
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

}  // namespace

// The range check also covers Count and negative casts, which have no table entry.
std::string_view KeyCodeName(KeyCode k) {
  int i = static_cast<int>(k);
  return i >= 0 && i < kKeyCodeCount ? kNames[size_t(i)] : std::string_view("None");
}

// Matches exactly, including case; an unknown name gives nullopt rather than None.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  return std::nullopt;
}

// On error `v` keeps the value it had.
void FieldCodec<KeyCode>::Read(KeyCode& v, const Json& j, LoadContext& c) {
  if (j.is_string()) {
    auto k = KeyCodeFromName(j.get<std::string>());
    if (!k) return c.Error("unknown key \"" + j.get<std::string>() + "\"");
    v = *k;
    return;
  }
  if (j.is_number_integer()) {
    int i = j.get<int>();
    // Checked before the cast, so that only values with a name are stored.
    if (i < 0 || i >= kKeyCodeCount) return c.Error("key number out of range");
    v = static_cast<KeyCode>(i);
    return;
  }
  c.Error("expected a key name");
}

}  // namespace engine
