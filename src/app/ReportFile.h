#pragma once
#include <string>

namespace app {

// Writes `text` beside `path` and renames it over it, so a reader never
// sees half a file. `what` names the file in the error ("report",
// "recording"); on failure nothing is left behind and `error` says why.
bool WriteFileAtomically(const std::string& path, const std::string& text, const std::string& what,
                         std::string& error);

}  // namespace app
