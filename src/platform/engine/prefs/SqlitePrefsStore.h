#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/prefs/PrefsRecovery.h"
#include "platform/engine/prefs/PrefsStore.h"

namespace engine {

// Preferences in a SQLite database in WAL mode. Every write is its own
// committed transaction (synchronous=NORMAL: no disk sync per write), so a
// crash or a kill of the game loses nothing that a Set call reported as
// written. A power cut can lose the writes since the last checkpoint (Flush,
// or SQLite's own every thousand pages) but never damages the file. Keys and
// values are always bound parameters.
class SqlitePrefsStore final : public PrefsStore {
 public:
  enum class OpenStatus {
    Ok,
    // The path holds something that is not a preferences store (garbage,
    // another database, a corrupt file, a directory): safe to move aside.
    NotAPrefsStore,
    // The store could not be opened for a reason that says nothing about its
    // content (permissions, locked by another process, I/O): leave it alone.
    Unavailable,
  };

  struct OpenResult {
    std::unique_ptr<SqlitePrefsStore> store;
    OpenStatus status = OpenStatus::Unavailable;
    std::string error;
  };

  enum class Access {
    ReadWrite,
    // For a data folder that cannot be written: reads an existing store and
    // never creates, changes or moves a file. Writes fail.
    ReadOnly,
  };

  // Opens the store at `path`, creating an empty one when nothing is there
  // (ReadWrite). Never throws and never modifies a file that is not a
  // preferences store. A file the system will not let us write opens as
  // read-only even when ReadWrite was asked for; see readOnly().
  static OpenResult Open(const std::filesystem::path& path, Access access = Access::ReadWrite);

  // Opens `path`; when it is not a preferences store, logs an error, renames it
  // (and its -wal/-shm companions) to "<name>.corrupt-<timestamp>" and starts a
  // fresh store there. Returns null (with an error logged) when no store could
  // be opened.
  static std::unique_ptr<SqlitePrefsStore> OpenOrRecover(const std::filesystem::path& path);

  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  std::optional<PrefValue> Get(const std::string& key) override;
  bool Set(const std::string& key, const PrefValue& value) override;
  // One transaction for all the values.
  bool SetAll(const PrefWrites& values) override;
  bool Has(const std::string& key) override;
  bool Delete(const std::string& key) override;
  bool DeleteAll() override;
  bool Flush() override;
  std::string Describe() const override { return path_.string(); }

  const std::filesystem::path& path() const { return path_; }
  // Reads work, writes fail: the store was opened ReadOnly or its file is
  // write-protected.
  bool readOnly() const { return readOnly_; }
  // The journal mode SQLite reports, e.g. "wal".
  std::string JournalMode();

 private:
  SqlitePrefsStore(sqlite3* db, std::filesystem::path path, bool readOnly);
  bool Prepare(std::string& error);
  bool Step(sqlite3_stmt* stmt, const char* what, const std::string& key);
  bool BindAndStepSet(const std::string& key, const PrefValue& value);

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  bool readOnly_ = false;
  std::mutex mutex_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
