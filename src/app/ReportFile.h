#pragma once
#include <string>

namespace app {

// Writes `text` beside `path` and renames it over it, so a reader never
// sees half a file (engine::ReplaceFile: only a regular file is replaced,
// never through a link). On failure nothing is left behind and `error`
// says why, naming the file.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace app
