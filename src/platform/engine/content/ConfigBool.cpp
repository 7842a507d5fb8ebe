#include "platform/engine/content/ConfigBool.h"

#include "platform/engine/core/AsciiText.h"
#include <array>
#include <cctype>
#include <string>

namespace engine {

std::optional<bool> ParseConfigBool(std::string_view text) {
  std::string t = AsciiLower(TrimSpace(text));
  static constexpr std::array<std::string_view, 4> yes = {"true", "1", "yes", "on"};
  static constexpr std::array<std::string_view, 4> no = {"false", "0", "no", "off"};
  for (auto w : yes)
    if (t == w) return true;
  for (auto w : no)
    if (t == w) return false;
  return std::nullopt;
}

}  // namespace engine
