#pragma once
#include <string>
#include <string_view>

// Plain-ASCII text helpers shared by the readers of settings, remote values,
// web addresses and headers, and scripts. They never look at the locale.
namespace engine {

// `s` without the white space (space, tab, CR, LF, VT, FF) at either end.
std::string_view TrimSpace(std::string_view s);
// A copy of `s` with A-Z turned into a-z; every other byte as it was.
std::string AsciiLower(std::string_view s);

}  // namespace engine
