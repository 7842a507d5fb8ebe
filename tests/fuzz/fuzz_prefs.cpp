// Preference values as they are read back from the store: a row written by
// anyone (another build, a damaged file, a hand edit) with any type tag and
// any stored value reads as its type or as the caller's default.
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static const auto path = fuzz::Scratch() / "prefs.db";
  static bool opened = [] {
    auto r = engine::SqlitePrefsStore::Open(path);
    if (!r.store) std::abort();
    engine::PlayerPrefs::UseStore(std::move(r.store));
    return true;
  }();
  (void)opened;
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    if (sqlite3_open(path.c_str(), &d) != SQLITE_OK) std::abort();
    sqlite3_exec(d, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return d;
  }();
  static sqlite3_stmt* put = [] {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('k', ?1, ?2)", -1, &s,
                           nullptr) != SQLITE_OK)
      std::abort();
    return s;
  }();

  if (size < 2) return 0;
  // First byte: the type tag; second: how the value is stored; the rest: the value.
  const int tag = static_cast<int8_t>(data[0]);
  const uint8_t kind = data[1] % 5;
  const uint8_t* rest = data + 2;
  const size_t n = size - 2;
  sqlite3_reset(put);
  sqlite3_bind_int(put, 1, tag);
  switch (kind) {
    case 0: {
      int64_t v = 0;
      std::memcpy(&v, rest, std::min(n, sizeof v));
      sqlite3_bind_int64(put, 2, v);
      break;
    }
    case 1: {
      double v = 0;
      std::memcpy(&v, rest, std::min(n, sizeof v));
      sqlite3_bind_double(put, 2, v);
      break;
    }
    case 2: sqlite3_bind_text(put, 2, reinterpret_cast<const char*>(rest), int(n), SQLITE_TRANSIENT); break;
    case 3: sqlite3_bind_blob(put, 2, rest, int(n), SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(put, 2); break;
  }
  if (sqlite3_step(put) != SQLITE_DONE) std::abort();

  (void)engine::PlayerPrefs::HasKey("k");
  (void)engine::PlayerPrefs::GetInt("k", 7);
  (void)engine::PlayerPrefs::GetFloat("k", 7.f);
  (void)engine::PlayerPrefs::GetString("k", "seven");
  return 0;
}
