#pragma once
#include <string>
#include <string_view>

namespace engine {

// `text` as it may be written to a terminal: what comes from outside the
// game (a script's line, a name in content, a value in the save) can hold
// control bytes that a terminal would act on (escape sequences, a carriage
// return over the line). Those, and bytes that are no UTF-8, are shown as
// \xNN (\n, \r and \t by name, a backslash doubled); readable text, accents
// included, stays as it is.
std::string TerminalSafe(std::string_view text);

}  // namespace engine
