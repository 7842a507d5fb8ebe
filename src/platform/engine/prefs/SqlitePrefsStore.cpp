#include "platform/engine/prefs/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <limits>
#include <system_error>
#include <vector>

#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PrefsSchema.h"
#include "platform/engine/prefs/SqliteCalls.h"

namespace fs = std::filesystem;

namespace engine {

using namespace sqlite_calls;
using namespace prefs_schema;

namespace {
// "file:" URI of `path` that opens it as a file nothing changes.
std::string ImmutableUri(const fs::path& path) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += char(c);
    }
  }
  return uri + "?immutable=1";
}
}  // namespace

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, fs::path path, bool readOnly)
    : db_(db), path_(std::move(path)), readOnly_(readOnly) {}

SqlitePrefsStore::~SqlitePrefsStore() {
  for (sqlite3_stmt* s : {get_, set_, has_, delete_, deleteAll_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::Open(const fs::path& path, Access access) {
  OpenResult result;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    result.status = Status::NotAPrefsStore;
    result.error = fs::is_directory(st) ? "a directory is in its place" : "not a regular file";
    return result;
  }

  auto fail = [&](sqlite3* db, const Failure& f) {
    sqlite3_close_v2(db);
    result.status = f.status;
    result.error = f.error;
    return std::move(result);
  };
  auto finish = [&](sqlite3* db, bool readOnly) {
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(db, path, readOnly));
    std::string error;
    if (!store->Prepare(error)) {
      result.status = Status::Unavailable;
      result.error = error;
      return std::move(result);
    }
    result.store = std::move(store);
    result.status = Status::Ok;
    return std::move(result);
  };

  bool fresh = false;
  if (access == Access::ReadOnly) {
    if (!fs::exists(st)) return fail(nullptr, {Status::Unavailable, "there is no preferences store"});
    auto openReadOnly = [&](const std::string& name, int flags, sqlite3*& db) {
      int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | flags, nullptr);
      if (rc != SQLITE_OK) return SqlFailure(db, rc, "open read-only");
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, 2000);
      return Inspect(db, true, fresh);
    };
    sqlite3* db = nullptr;
    Failure f = openReadOnly(path.string(), 0, db);
    std::error_code walEc;
    fs::path wal = path;
    wal += "-wal";
    const bool noLog = !fs::exists(wal, walEc) || fs::file_size(wal, walEc) == 0;
    if (f && noLog) {
      // A WAL-mode file in a folder SQLite may not write cannot be read the
      // usual way: that needs a -shm index beside it. With no -wal log left
      // to apply (the game closed cleanly), the file alone holds the save,
      // and SQLite reads it as a file nothing changes, with no index.
      sqlite3_close_v2(db);
      db = nullptr;
      f = openReadOnly(ImmutableUri(path), SQLITE_OPEN_URI, db);
    }
    if (f) return fail(db, f);
    if (fresh) return fail(db, {Status::Unavailable, "the store is empty and cannot be set up read-only"});
    return finish(db, true);
  }

  const int noMutex = SQLITE_OPEN_NOMUTEX;  // the store's own mutex serialises use
  if (fs::exists(st)) {
    // Judge an existing file through a read-only connection first: a file that
    // turns out not to be ours must reach its new name exactly as it was.
    sqlite3* probe = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READONLY | noMutex, nullptr);
    if (rc != SQLITE_OK) return fail(probe, SqlFailure(probe, rc, "open"));
    sqlite3_extended_result_codes(probe, 1);
    sqlite3_busy_timeout(probe, 2000);
    if (Failure f = Inspect(probe, true, fresh)) return fail(probe, f);
    sqlite3_close_v2(probe);
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | noMutex, nullptr);
  if (rc != SQLITE_OK) return fail(db, SqlFailure(db, rc, "open"));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  if (Failure f = Inspect(db, false, fresh)) return fail(db, f);
  // SQLite opens a write-protected file read-only without a word.
  if (sqlite3_db_readonly(db, "main") == 1) {
    if (fresh) return fail(db, {Status::Unavailable, "the file is write-protected and holds no store"});
    return finish(db, true);
  }

  std::vector<std::string> mode;
  if (Failure f = Query(db, "PRAGMA journal_mode=WAL", mode)) return fail(db, f);
  if (mode.empty() || mode[0] != "wal") {
    Debug::LogWarning("PlayerPrefs: " + path.string() + " could not use WAL mode (journal mode " +
                      (mode.empty() ? std::string("unknown") : mode[0]) + "); writes stay durable but slower");
  }
  // Each set is its own committed transaction. In WAL mode NORMAL writes the
  // commit into the log without waiting for the disk: a commit survives the
  // game crashing or being killed at any point after Set returns, and the
  // file is never left damaged. What a power cut can take is the commits
  // made since the log was last synced; the sync happens at each checkpoint
  // (SQLite's automatic one every thousand pages, and Save()).
  if (Failure f = Exec(db, "PRAGMA synchronous=NORMAL")) return fail(db, f);
  if (fresh)
    if (Failure f = Create(db)) return fail(db, f);
  return finish(db, false);
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::OpenOrRecover(const fs::path& path) {
  OpenResult r = Open(path);
  if (r.status == Status::Ok) return std::move(r.store);
  if (r.status == Status::Unavailable) {
    Debug::LogError("PlayerPrefs: cannot open the preferences store " + path.string() + ": " +
                    r.error);
    return nullptr;
  }

  fs::path aside = CorruptPrefsPath(path);
  std::string moveError;
  if (!MovePrefsAside(path, aside, moveError)) {
    Debug::LogError("PlayerPrefs: " + path.string() + " is not a preferences store (" + r.error + ") and " +
                    moveError);
    return nullptr;
  }
  Debug::LogError("PlayerPrefs: " + path.string() + " is not a preferences store (" + r.error +
                  "); moved it to " + aside.string() + " and started with default preferences");

  OpenResult again = Open(path);
  if (again.status != Status::Ok) {
    Debug::LogError("PlayerPrefs: cannot create a fresh preferences store " + path.string() +
                    ": " + again.error);
    return nullptr;
  }
  return std::move(again.store);
}

bool SqlitePrefsStore::Prepare(std::string& error) {
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&set_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
      {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
  };
  for (auto& s : statements) {
    int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      error = std::string("prepare ") + s.sql + ": " + sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

bool SqlitePrefsStore::Step(sqlite3_stmt* stmt, const char* what, const std::string& key) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  Debug::LogError("PlayerPrefs: " + std::string(what) + (key.empty() ? "" : " \"" + key + "\"") +
                  " failed in " + path_.string() + ": " + sqlite3_errmsg(db_));
  return false;
}

std::optional<PrefValue> SqlitePrefsStore::Get(const std::string& key) {
  std::lock_guard lock(mutex_);
  BindKey(get_, key);
  std::optional<PrefValue> out;
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    int type = sqlite3_column_int(get_, 0);
    int column = sqlite3_column_type(get_, 1);
    if (type == kTypeInt && column == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(get_, 1);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        out = static_cast<int>(v);
    } else if (type == kTypeFloat && (column == SQLITE_FLOAT || column == SQLITE_INTEGER)) {
      out = static_cast<float>(sqlite3_column_double(get_, 1));
    } else if (type == kTypeFloat && column == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      out = std::numeric_limits<float>::quiet_NaN();
    } else if (type == kTypeString && (column == SQLITE_TEXT || column == SQLITE_BLOB)) {
      const void* data = column == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(get_, 1))
                                               : sqlite3_column_blob(get_, 1);
      int size = sqlite3_column_bytes(get_, 1);
      out = std::string(static_cast<const char*>(data ? data : ""), static_cast<size_t>(size));
    }
    if (!out) {
      Debug::LogWarning("PlayerPrefs: \"" + key + "\" holds an unreadable value in " +
                        path_.string() + "; the default is used");
    }
  } else if (rc != SQLITE_DONE) {
    Debug::LogError("PlayerPrefs: reading \"" + key + "\" failed in " + path_.string() + ": " +
                    sqlite3_errmsg(db_));
  }
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  return out;
}

bool SqlitePrefsStore::Set(const std::string& key, const PrefValue& value) {
  // Unchanged values are not rewritten: game code may set the same value every
  // frame, and each commit costs a disk sync.
  if (auto current = Get(key); current && *current == value) return true;
  std::lock_guard lock(mutex_);
  return BindAndStepSet(key, value);
}

bool SqlitePrefsStore::BindAndStepSet(const std::string& key, const PrefValue& value) {
  BindKey(set_, key);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(set_, 2, kTypeInt);
    sqlite3_bind_int64(set_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(set_, 2, kTypeFloat);
    sqlite3_bind_double(set_, 3, *f);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_int(set_, 2, kTypeString);
    sqlite3_bind_text(set_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  return Step(set_, "writing", key);
}

bool SqlitePrefsStore::SetAll(const PrefWrites& values) {
  std::lock_guard lock(mutex_);
  if (Failure f = Exec(db_, "BEGIN IMMEDIATE")) {
    Debug::LogError("PlayerPrefs: cannot start a write of " + std::to_string(values.size()) + " values in " +
                    path_.string() + ": " + f.error);
    return false;
  }
  for (const auto& [key, value] : values) {
    if (!BindAndStepSet(key, value)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (Failure f = Exec(db_, "COMMIT")) {
    Debug::LogError("PlayerPrefs: writing " + std::to_string(values.size()) + " values together failed in " +
                    path_.string() + ": " + f.error);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

bool SqlitePrefsStore::Has(const std::string& key) {
  std::lock_guard lock(mutex_);
  BindKey(has_, key);
  int rc = sqlite3_step(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Debug::LogError("PlayerPrefs: looking up \"" + key + "\" failed in " + path_.string() + ": " +
                    sqlite3_errmsg(db_));
  }
  sqlite3_reset(has_);
  sqlite3_clear_bindings(has_);
  return rc == SQLITE_ROW;
}

bool SqlitePrefsStore::Delete(const std::string& key) {
  std::lock_guard lock(mutex_);
  BindKey(delete_, key);
  return Step(delete_, "deleting", key);
}

bool SqlitePrefsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  return Step(deleteAll_, "deleting all keys", "");
}

bool SqlitePrefsStore::Flush() {
  // Every write is already committed; the checkpoint syncs the log and folds
  // it back into the database, so what was set before Save() also survives
  // a power cut. Nothing is lost when it cannot run (busy, or not in WAL
  // mode): the commits stay in the log.
  std::lock_guard lock(mutex_);
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return true;
}

std::string SqlitePrefsStore::JournalMode() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> rows;
  if (Query(db_, "PRAGMA journal_mode", rows) || rows.empty()) return "";
  return rows[0];
}

}  // namespace engine
