/*
 * Trims and lower-cases the text, then looks it up in two word lists; text found in neither, empty
 * text included, gives nullopt.
 */
#include "platform/engine/content/ConfigBool.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

std::optional<bool> ParseConfigBool(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // For " Yes " the scans end at b = 1 and e = 4, leaving "Yes".
  std::string t(text.substr(b, e - b));
  for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 4> yes = {"true", "1", "yes", "on"};
  static constexpr std::array<std::string_view, 4> no = {"false", "0", "no", "off"};
  for (auto w : yes)
    if (t == w) return true;
  for (auto w : no)
    if (t == w) return false;
  return std::nullopt;
}

}  // namespace engine
