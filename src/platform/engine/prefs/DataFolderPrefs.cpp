// The player's preferences in a SQLite file in the data folder: the store of
// every build that has a file system of its own (the web build keeps them in
// the browser's storage instead, see platform/web/storage).
#include "platform/engine/prefs/PlayerPrefs.h"

#include <unistd.h>

#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/prefs/LayeredPrefsStore.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"
#include "platform/engine/prefs/WritableCheck.h"

namespace engine {
namespace {

bool FolderWritable(const std::filesystem::path& folder) {
  if (const std::optional<bool> says = WritableCheckSays(folder)) return *says;
  // Creating, renaming and removing files in it: what the store's journal
  // and the recovery of a bad file need.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::unique_ptr<PrefsStore> PlayerPrefs::OpenDataFolder(const std::filesystem::path& dataDir, bool& persistent) {
  persistent = false;
  auto notSaved = [&](const std::filesystem::path& at, const std::string& why) {
    PlayerErrors::Report(ErrorEffect::Degrades, at.string(), why + "; progress will not be saved");
  };
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    notSaved(dataDir, "cannot create the data folder (" + ec.message() + ")");
    return std::make_unique<MemoryPrefsStore>();
  }
  const std::filesystem::path file = dataDir / "prefs.db";
  if (!FolderWritable(dataDir)) {
    // The save is still good: play on from it, and keep this run's changes
    // in memory rather than lose where the player was.
    auto opened = SqlitePrefsStore::Open(file, SqlitePrefsStore::Access::ReadOnly);
    if (opened.store) {
      notSaved(dataDir, "the data folder cannot be written; the saved game is read and played on");
      return std::make_unique<LayeredPrefsStore>(std::move(opened.store));
    }
    notSaved(dataDir, "the data folder cannot be written (" + opened.error + ")");
    return std::make_unique<MemoryPrefsStore>();
  }
  std::unique_ptr<SqlitePrefsStore> store = SqlitePrefsStore::OpenOrRecover(file);
  if (!store) {
    notSaved(file, "falling back to in-memory preferences");
    return std::make_unique<MemoryPrefsStore>();
  }
  if (store->readOnly()) {
    notSaved(file, "the preferences file is write-protected; the saved game is read and played on");
    return std::make_unique<LayeredPrefsStore>(std::move(store));
  }
  persistent = true;
  return store;
}

}  // namespace engine
