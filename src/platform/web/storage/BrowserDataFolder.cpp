// The web build's answer to "where are the player's preferences": the
// browser's storage, in a name space named after the data folder.
#include <utility>

#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/prefs/LayeredPrefsStore.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/WritableCheck.h"
#include "platform/web/storage/BrowserPrefsStore.h"

namespace engine {

std::unique_ptr<PrefsStore> PlayerPrefs::OpenDataFolder(const std::filesystem::path& dataDir, bool& persistent) {
  persistent = false;
  bool available = false;
  auto store = std::make_unique<platform::web::BrowserPrefsStore>(dataDir.string(), available);
  if (!available) {
    PlayerErrors::Report(ErrorEffect::Degrades, "browser storage",
                         "the browser keeps no storage for this page; progress will not be saved");
    return std::make_unique<MemoryPrefsStore>();
  }
  // The browser's storage has no permissions of its own to ask.
  if (!WritableCheckSays(dataDir).value_or(true)) {
    PlayerErrors::Report(ErrorEffect::Degrades, dataDir.string(),
                         "the saved game cannot be written; it is read and played on; progress will not be saved");
    return std::make_unique<LayeredPrefsStore>(std::move(store));
  }
  persistent = true;
  return store;
}

}  // namespace engine
