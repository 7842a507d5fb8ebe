/*
 * Recognises and creates the preferences database through its application id, format version and
 * table columns. Inspect only reads; Create is for a database that Inspect reported as fresh.
 */
#include "platform/engine/prefs/PrefsSchema.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace engine::prefs_schema {
namespace {

using namespace sqlite_calls;

// "TlPr": marks a database as a Tramline preferences store, so that another
// program's database in our place is recognised rather than written into.
constexpr int kApplicationId = 0x546C5072;
constexpr int kSchemaVersion = 1;

}  // namespace

// The cheap header checks come first, the full scan last and only on request. `fresh` is true only
// with a success result.
Failure Inspect(sqlite3* db, bool deepCheck, bool& fresh) {
  fresh = false;
  long long appId = 0, version = 0, objects = 0;
  if (Failure f = QueryInt(db, "PRAGMA application_id", appId)) return f;
  if (Failure f = QueryInt(db, "PRAGMA user_version", version)) return f;
  if (Failure f = QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", objects))
    return f;

  // All three must be zero: a database with tables but no ids belongs to someone else.
  if (appId == 0 && version == 0 && objects == 0) {
    fresh = true;
    return {};
  }
  if (appId != kApplicationId) {
    return {Status::NotAPrefsStore, "a SQLite database of another program: application id " + std::to_string(appId) +
                                        ", " + std::to_string(objects) + " schema objects"};
  }
  // A newer format gets Unavailable and not NotAPrefsStore, so callers can tell it from a foreign
  // or damaged file.
  if (version > kSchemaVersion) {
    return {Status::Unavailable, "written by a newer version of the game (format " + std::to_string(version) + ")"};
  }
  std::vector<std::string> columns;
  if (Failure f = Query(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", columns)) return f;
  // A missing table yields no rows, so it fails this comparison as well.
  if (columns != std::vector<std::string>{"key", "type", "value"}) {
    return {Status::NotAPrefsStore, "the prefs table is missing or has unexpected columns"};
  }
  if (deepCheck) {
    std::vector<std::string> check;
    if (Failure f = Query(db, "PRAGMA quick_check", check)) return f;
    if (check.empty() || check[0] != "ok") {
      return {Status::NotAPrefsStore,
              "the database is damaged: " + (check.empty() ? std::string("no answer") : check[0])};
    }
  }
  return {};
}

// IMMEDIATE takes the write lock at the start, before anything is changed.
Failure Create(sqlite3* db) {
  const std::string create =
      "BEGIN IMMEDIATE;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
      "type INTEGER NOT NULL, value) WITHOUT ROWID;"
      "PRAGMA application_id=" +
      std::to_string(kApplicationId) + ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
  Failure f = Exec(db, create.c_str());
  // A statement failing midway leaves the transaction open. The rollback's own result is ignored,
  // so f keeps the first error.
  if (f) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return f;
}

}  // namespace engine::prefs_schema
