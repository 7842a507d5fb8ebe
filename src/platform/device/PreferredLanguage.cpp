#include "platform/device/PreferredLanguage.h"

#include <cstdlib>
#include <mutex>

namespace platform::device {
namespace {
struct LanguageHook {
  std::mutex mutex;
  PreferredLanguage::Hook hook;
};
LanguageHook& Hooked() {
  static LanguageHook s;
  return s;
}
}  // namespace

std::string PreferredLanguage::FromLocaleEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

std::string PreferredLanguage::Get() {
  Hook hook;
  {
    std::lock_guard lock(Hooked().mutex);
    hook = Hooked().hook;
  }
  return hook ? hook() : FromLocaleEnvironment();
}

void PreferredLanguage::SetHook(Hook hook) {
  std::lock_guard lock(Hooked().mutex);
  Hooked().hook = std::move(hook);
}

}  // namespace platform::device
