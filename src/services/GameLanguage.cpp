#include "services/GameLanguage.h"

#include <algorithm>

#include "platform/device/PreferredLanguage.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/locale/Localization.h"
#include "platform/engine/prefs/PlayerPrefs.h"

namespace game_language {

void ChooseAtStart(const std::string& forced) {
  auto& loc = engine::Localization::Get();
  if (!forced.empty() && loc.SetLanguage(forced)) return;
  if (engine::PlayerPrefs::HasKey(kPrefKey)) {
    const std::string stored = engine::PlayerPrefs::GetString(kPrefKey, "");
    if (loc.SetLanguage(stored)) return;
    engine::Debug::LogWarning("Language: the stored language \"" + stored.substr(0, 32) +
                              "\" is not one the game speaks; using the device's language");
  }
  const std::string device = loc.Match(platform::device::PreferredLanguage::Get());
  loc.SetLanguage(device.empty() ? std::string(engine::Localization::kSourceLanguage) : device);
}

void Next() {
  auto& loc = engine::Localization::Get();
  const auto& langs = loc.Languages();
  auto it =
      std::find_if(langs.begin(), langs.end(), [&](const engine::Language& l) { return l.code == loc.language(); });
  const auto& next = (it == langs.end() || it + 1 == langs.end()) ? langs.front() : *(it + 1);
  loc.SetLanguage(next.code);
  engine::PlayerPrefs::SetString(kPrefKey, next.code);
}

}  // namespace game_language
