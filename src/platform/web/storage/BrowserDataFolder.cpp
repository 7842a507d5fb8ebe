// The web build's answer to "where are the player's preferences": the
// browser's storage, in a name space named after the data folder.
#include <mutex>
#include <utility>

#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/prefs/LayeredPrefsStore.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/web/storage/BrowserPrefsStore.h"

namespace engine {
namespace {

std::mutex& CheckMutex() {
  static std::mutex m;
  return m;
}
PlayerPrefs::WritableCheck& CurrentCheck() {
  static PlayerPrefs::WritableCheck c;
  return c;
}

}  // namespace

void PlayerPrefs::SetWritableCheck(WritableCheck check) {
  std::lock_guard lock(CheckMutex());
  CurrentCheck() = std::move(check);
}

std::unique_ptr<PrefsStore> PlayerPrefs::OpenDataFolder(const std::filesystem::path& dataDir, bool& persistent) {
  persistent = false;
  bool available = false;
  auto store = std::make_unique<platform::web::BrowserPrefsStore>(dataDir.string(), available);
  if (!available) {
    PlayerErrors::Report(ErrorEffect::Degrades, "browser storage",
                         "the browser keeps no storage for this page; progress will not be saved");
    return std::make_unique<MemoryPrefsStore>();
  }
  bool writable = true;
  {
    std::lock_guard lock(CheckMutex());
    if (CurrentCheck()) writable = CurrentCheck()(dataDir);
  }
  if (!writable) {
    PlayerErrors::Report(ErrorEffect::Degrades, dataDir.string(),
                         "the saved game cannot be written; it is read and played on; progress will not be saved");
    return std::make_unique<LayeredPrefsStore>(std::move(store));
  }
  persistent = true;
  return store;
}

}  // namespace engine
