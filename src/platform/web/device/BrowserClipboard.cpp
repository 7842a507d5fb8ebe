#include "platform/web/device/BrowserClipboard.h"

#include <emscripten.h>

namespace platform::web {
namespace {

// The browser writes the clipboard later; a refusal then is only logged.
EM_JS(int, tl_copy_text, (const char* text), {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(UTF8ToString(text)).catch((e) => console.warn("tramline: clipboard: " + e));
  return 1;
});

}  // namespace

bool CopyToClipboard(const std::string& text) { return tl_copy_text(text.c_str()) != 0; }

}  // namespace platform::web
