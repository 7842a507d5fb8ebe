#pragma once
#include <string>

namespace platform::web {

// The browser's preferred language as a tag ("de-DE", "pt-BR"); empty when
// the browser does not say.
std::string BrowserLanguage();

}  // namespace platform::web
