#pragma once
#include <string>
#include <vector>

#include "platform/engine/prefs/SqlitePrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite_calls {

using Status = SqlitePrefsStore::OpenStatus;

// What went wrong with a call, judged for the store: only answers about the
// file's content justify moving it aside.
struct Failure {
  Status status = Status::Ok;
  std::string error;
  explicit operator bool() const { return status != Status::Ok; }
};

// NotAPrefsStore for a corrupt file or one that is no database; Unavailable
// for everything else (locked, unreadable, I/O).
Status Classify(int rc);
Failure SqlFailure(sqlite3* db, int rc, const std::string& what);

// Runs a statement that returns at most a few rows of one column and
// collects them as text.
Failure Query(sqlite3* db, const char* sql, std::vector<std::string>& rows);
Failure QueryInt(sqlite3* db, const char* sql, long long& out);
Failure Exec(sqlite3* db, const char* sql);

void BindKey(sqlite3_stmt* stmt, const std::string& key);

}  // namespace engine::sqlite_calls
