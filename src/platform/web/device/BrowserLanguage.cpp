#include "platform/web/device/BrowserLanguage.h"

#include <emscripten.h>

#include <cstdlib>

namespace platform::web {
namespace {

EM_JS(char*, tl_browser_language, (), {
  const tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
  return stringToNewUTF8(tag);
});

}  // namespace

std::string BrowserLanguage() {
  char* tag = tl_browser_language();
  std::string out = tag ? tag : "";
  std::free(tag);
  return out;
}

}  // namespace platform::web
