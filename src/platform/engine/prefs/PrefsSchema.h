#pragma once
#include "platform/engine/prefs/SqliteCalls.h"

namespace engine::prefs_schema {

// How a value's type is kept in the "type" column.
enum : int { kTypeInt = 0, kTypeFloat = 1, kTypeString = 2 };

// Decides whether `db` is a preferences store, an empty database that may
// become one (`fresh`), or something else. `deepCheck` also runs SQLite's
// quick integrity check.
sqlite_calls::Failure Inspect(sqlite3* db, bool deepCheck, bool& fresh);
// Makes an empty database a preferences store, in one transaction.
sqlite_calls::Failure Create(sqlite3* db);

}  // namespace engine::prefs_schema
