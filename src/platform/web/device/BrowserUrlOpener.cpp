#include "platform/web/device/BrowserUrlOpener.h"

#include <emscripten.h>

#include "platform/engine/core/Debug.h"

namespace platform::web {
namespace {

// 0 when the browser refused outright (called off the page's thread, or
// the address was rejected).
EM_JS(int, tl_open_tab, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});

}  // namespace

bool BrowserUrlOpener::Open(const std::string& url) {
  // "noopener" makes window.open answer null even when the tab opened (and
  // a pop-up blocker answers the same), so only a thrown error is a refusal.
  if (!tl_open_tab(url.c_str())) {
    engine::Debug::LogWarning("OpenURL failed: the browser refused to open a tab");
    return false;
  }
  engine::Debug::Log("Opening web page in a new tab");
  return true;
}

}  // namespace platform::web
