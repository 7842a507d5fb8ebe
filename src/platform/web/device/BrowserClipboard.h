#pragma once
#include <string>

namespace platform::web {

// Puts a text on the browser's clipboard (the share sheet's message); false
// when the browser has no clipboard for the page (not a secure origin).
bool CopyToClipboard(const std::string& text);

}  // namespace platform::web
