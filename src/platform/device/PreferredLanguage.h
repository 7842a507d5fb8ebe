#pragma once
#include <functional>
#include <string>

namespace platform::device {

// The language the device's user reads, as the device names it: a locale
// ("de_DE.UTF-8") or a language tag ("pt-BR"); empty when the device does not
// say. The desktop reads the locale environment; a front end that knows
// better (the browser's preferred language in the web build) sets a hook.
class PreferredLanguage {
 public:
  using Hook = std::function<std::string()>;

  static std::string Get();
  // nullptr goes back to the locale environment. Set it before the game starts.
  static void SetHook(Hook hook);
  // LC_ALL, then LC_MESSAGES, then LANG: the first one set, as the C library
  // chooses the language of messages.
  static std::string FromLocaleEnvironment();
};

}  // namespace platform::device
