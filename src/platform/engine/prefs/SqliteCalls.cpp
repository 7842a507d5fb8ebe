/*
 * Wraps SQLite calls so that they return a Failure, which tests true when something went wrong.
 * Result codes go through Classify, which separates a bad file from one merely out of reach. Query
 * gathers rows as text, and QueryInt parses the first of them.
 */
#include "platform/engine/prefs/SqliteCalls.h"

#include <sqlite3.h>

#include <cstdlib>

namespace engine::sqlite_calls {

Status Classify(int rc) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff gives 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? Status::NotAPrefsStore : Status::Unavailable;
}

Failure SqlFailure(sqlite3* db, int rc, const std::string& what) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  Status status = Classify(rc);
  // For a bad file SQLite's own words ("file is not a database") say it all.
  if (status == Status::NotAPrefsStore) return {status, msg};
  return {status, what + ": " + msg};
}

Failure Query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  rows.clear();
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    Failure f = SqlFailure(db, rc, sql);
    sqlite3_finalize(stmt);
    return f;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // Copied at once, as the next step invalidates the pointer; NULL becomes an empty string.
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  Failure f;
  if (rc != SQLITE_DONE) f = SqlFailure(db, rc, sql);
  sqlite3_finalize(stmt);
  return f;
}

Failure QueryInt(sqlite3* db, const char* sql, long long& out) {
  std::vector<std::string> rows;
  if (Failure f = Query(db, sql, rows)) return f;
  // No row, NULL or non-numeric text gives 0; a failed query leaves out untouched.
  out = rows.empty() ? 0 : std::strtoll(rows[0].c_str(), nullptr, 10);
  return {};
}

Failure Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc == SQLITE_OK) return {};
  std::string msg = err ? err : sqlite3_errstr(rc);
  sqlite3_free(err);
  return {Classify(rc), std::string(sql) + ": " + msg};
}

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
  // SQLITE_TRANSIENT makes SQLite copy the key, so the string need not outlive this call.
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace engine::sqlite_calls
