#pragma once
#include <string_view>

#include "platform/engine/content/Reflection.h"

namespace engine {

// Reads JSON text into `out` to the same value Json::parse gives (the same
// number kinds, the last of two equal keys kept, the same strings), in a
// single pass over the text without the general parser's per-character
// overhead: scenes and templates are the largest files the game reads while
// the player waits.
//
// It takes only text it is sure of. False, with `out` left unspecified, for
// anything else: malformed text, a byte-order mark, nesting deeper than
// kMaxJsonNesting, a number outside a double's range. The caller then gives
// the text to Json::parse, which reads what this leaves and words the error.
inline constexpr int kMaxJsonNesting = 512;
bool ReadJson(std::string_view text, Json& out);

}  // namespace engine
