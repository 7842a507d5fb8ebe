/*
 * Gives the whole process one preferences store, and chooses which kind to open for a data folder.
 * Each access goes through a temporary StoreAccess, which holds the store mutex until the end of
 * the statement and installs a memory store if none was set. OpenDefault opens a store through
 * OpenDataFolder and installs it with UseStore. Opening falls back in steps: the writable
 * database, then a read-only one under a memory layer, then memory alone.
 */
#include "platform/engine/prefs/PlayerPrefs.h"

#include <unistd.h>

#include <mutex>
#include <system_error>
#include <utility>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/prefs/LayeredPrefsStore.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"

namespace engine {
namespace {

// A function-local static is built on first use, so access during another file's static
// initialisation still finds it constructed.
std::mutex& StoreMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<PrefsStore>& CurrentStore() {
  static std::unique_ptr<PrefsStore> s;
  return s;
}

std::mutex& CheckMutex() {
  static std::mutex m;
  return m;
}
PlayerPrefs::WritableCheck& CurrentCheck() {
  static PlayerPrefs::WritableCheck c;
  return c;
}

bool FolderWritable(const std::filesystem::path& folder) {
  {
    // The check runs with this lock held, so it must not call SetWritableCheck, which would lock
    // the same mutex again.
    std::lock_guard lock(CheckMutex());
    if (CurrentCheck()) return CurrentCheck()(folder);
  }
  // Creating, renaming and removing files in it: what the store's journal
  // and the recovery of a bad file need.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Holds the store lock for the whole call, so that UseStore cannot destroy a
// store while another thread is using it.
class StoreAccess {
 public:
  // The lock is taken in the initialiser, before the store is looked at, so two threads cannot
  // both install the fallback. Values written to that fallback are not carried over when UseStore
  // replaces it.
  StoreAccess() : lock_(StoreMutex()) {
    auto& s = CurrentStore();
    if (!s) {
      Debug::LogWarning(
          "PlayerPrefs: used before a store was opened; preferences are kept in memory only");
      s = std::make_unique<MemoryPrefsStore>();
    }
  }
  PrefsStore* operator->() const { return CurrentStore().get(); }

 private:
  std::lock_guard<std::mutex> lock_;
};

template <typename T>
T GetTyped(const std::string& key, const T& defaultValue) {
  // The lock is released at the end of this statement, so the code below works on the returned
  // optional and not on the store.
  std::optional<PrefValue> v = StoreAccess()->Get(key);
  if (!v) return defaultValue;
  if (const T* typed = std::get_if<T>(&*v)) return *typed;
  return defaultValue;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return GetTyped<int>(key, defaultValue);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return GetTyped<float>(key, defaultValue);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return GetTyped<std::string>(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { StoreAccess()->Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { StoreAccess()->Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  StoreAccess()->Set(key, value);
}

bool PlayerPrefs::SetAll(const PrefWrites& values) { return StoreAccess()->SetAll(values); }

bool PlayerPrefs::HasKey(const std::string& key) { return StoreAccess()->Has(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { StoreAccess()->Delete(key); }
void PlayerPrefs::DeleteAll() { StoreAccess()->DeleteAll(); }
void PlayerPrefs::Save() { StoreAccess()->Flush(); }

// Callers wait only for the pointer swap. `old` is declared outside the block so that its
// destructor runs after the lock is released.
void PlayerPrefs::UseStore(std::unique_ptr<PrefsStore> store) {
  if (!store) store = std::make_unique<MemoryPrefsStore>();
  std::unique_ptr<PrefsStore> old;
  {
    std::lock_guard lock(StoreMutex());
    old = std::exchange(CurrentStore(), std::move(store));
  }
  // The old store closes outside the lock.
}

void PlayerPrefs::SetWritableCheck(WritableCheck check) {
  std::lock_guard lock(CheckMutex());
  CurrentCheck() = std::move(check);
}

// Opens a store without installing it. `persistent` starts false and turns true only on the last
// path, so every fallback reports that progress will not be kept.
std::unique_ptr<PrefsStore> PlayerPrefs::OpenDataFolder(const std::filesystem::path& dataDir, bool& persistent) {
  persistent = false;
  auto notSaved = [&](const std::filesystem::path& at, const std::string& why) {
    PlayerErrors::Report(ErrorEffect::Degrades, at.string(), why + "; progress will not be saved");
  };
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // A folder that already exists is not an error for create_directories.
  if (ec) {
    notSaved(dataDir, "cannot create the data folder (" + ec.message() + ")");
    return std::make_unique<MemoryPrefsStore>();
  }
  const std::filesystem::path file = dataDir / "prefs.db";
  // Decided before OpenOrRecover, since moving a bad file aside needs a folder that can be
  // written.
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
  // The folder can be written but the file cannot, so writes are diverted into the layer here too.
  if (store->readOnly()) {
    notSaved(file, "the preferences file is write-protected; the saved game is read and played on");
    return std::make_unique<LayeredPrefsStore>(std::move(store));
  }
  persistent = true;
  return store;
}

bool PlayerPrefs::OpenDefault(const std::filesystem::path& dataDir) {
  bool persistent = false;
  UseStore(OpenDataFolder(dataDir, persistent));
  return persistent;
}

std::string PlayerPrefs::StoreDescription() { return StoreAccess()->Describe(); }

}  // namespace engine
