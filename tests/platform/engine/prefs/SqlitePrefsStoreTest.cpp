/*
 * Exercises the SQLite preferences store on real files, both directly through SqlitePrefsStore and
 * through the static PlayerPrefs calls. Most tests put some state at prefs.db in a temporary
 * folder, open the store over it, then check the values, the logged messages and the files left
 * behind. PlayerPrefs keeps its current store between calls, so UseStore(nullptr) comes before a
 * reopen and again after each test. Raw SQLite connections give a second view of the file that
 * does not pass through the store.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "PrefsTestSupport.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"

using engine::PlayerPrefs;
using engine::SqlitePrefsStore;
namespace fs = std::filesystem;

namespace {

class SqlitePrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    // An empty path means mkdtemp failed. Without this stop, db_ would become the relative name
    // prefs.db and the tests would work in the current directory.
    ASSERT_FALSE(dir_.path().empty());
    db_ = dir_.path() / "prefs.db";
  }
  // TearDown runs before the fixture's members are destroyed, so the store is let go before
  // TempDir removes the files under it.
  void TearDown() override { PlayerPrefs::UseStore(nullptr); }

  // Runs SQL on the file directly, bypassing the store.
  static void RawExec(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied and the handle closed before rc is asserted, because a failing ASSERT
    // returns at once and would leak both.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
  }

  // Returns the first column of each row as bytes. A file that cannot be opened or SQL that does
  // not compile gives an empty list instead of a test failure, so callers compare with a list that
  // is not empty.
  static std::vector<std::string> RawColumn(const fs::path& path, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      // SQLite can hand back a handle even when opening fails, and that handle must still be
      // closed.
      sqlite3_close(db);
      return out;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        // SQLite converts a number to text here, so an integer 7 comes back as "7". The size is
        // asked for after the pointer, so it describes the converted value, and it keeps embedded
        // zero bytes. A NULL or zero-length value gives a null pointer, which becomes an empty
        // string.
        const void* p = sqlite3_column_blob(stmt, 0);
        int n = sqlite3_column_bytes(stmt, 0);
        out.emplace_back(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
  }

  // After a bad file was met: exactly one moved-aside copy, an error naming
  // it, and a working store with defaults in its place.
  fs::path ExpectMovedAsideAndFresh(const engine::LogCapture& log) {
    auto aside = prefs_test::FilesStartingWith(dir_.path(), "prefs.db.corrupt-");
    EXPECT_EQ(aside.size(), 1u);
    // EXPECT_EQ does not stop the function, so this return keeps aside[0] from being read when
    // nothing was moved.
    if (aside.empty()) return {};
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "is not a preferences store"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, aside[0].string()));
    EXPECT_EQ(PlayerPrefs::StoreDescription(), db_.string());
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 5), 5);
    // The 6 is written, the store dropped and the file opened again. Reading 6 instead of the
    // default 5 shows that the replacement store persists and is not itself taken for a bad file.
    PlayerPrefs::SetInt("Coins", 6);
    PlayerPrefs::UseStore(nullptr);
    EXPECT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 5), 6);
    return aside[0];
  }

  prefs_test::TempDir dir_;
  fs::path db_;
};

TEST_F(SqlitePrefs, ValuesSurviveReopen) {
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  PlayerPrefs::SetInt("Coins", 120);
  PlayerPrefs::SetFloat("Volume", 0.75f);
  PlayerPrefs::SetString("Tram", "Tatra T3");
  PlayerPrefs::SetInt("Gone", 1);
  PlayerPrefs::DeleteKey("Gone");
  PlayerPrefs::UseStore(nullptr);

  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 120);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("Tram"), "Tatra T3");
  EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
  // Coins holds an int, so a string read returns the caller's default instead of converting 120 to
  // text.
  EXPECT_EQ(PlayerPrefs::GetString("Coins", "typed"), "typed");
}

TEST_F(SqlitePrefs, OpenDefaultCreatesTheDataFolder) {
  // Neither a nor b exists yet, so opening has to create two levels of folders.
  fs::path nested = dir_.path() / "a" / "b";
  ASSERT_TRUE(PlayerPrefs::OpenDefault(nested));
  PlayerPrefs::SetInt("x", 1);
  EXPECT_TRUE(fs::is_regular_file(nested / "prefs.db"));
}

TEST_F(SqlitePrefs, UsesWalMode) {
  auto r = SqlitePrefsStore::Open(db_);
  ASSERT_TRUE(r.store) << r.error;
  EXPECT_EQ(r.store->JournalMode(), "wal");
  r.store->Set("k", 1);
  // The file header itself records WAL (read and write format version 2).
  std::string header = prefs_test::ReadAll(db_).substr(0, 20);
  ASSERT_EQ(header.size(), 20u);
  // The explicit length of 16 keeps the zero byte that ends SQLite's magic text. Built from the
  // literal alone, the string would stop at 15 characters.
  EXPECT_EQ(header.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
}

TEST_F(SqlitePrefs, EachWriteIsCommittedAtOnce) {
  auto r = SqlitePrefsStore::Open(db_);
  ASSERT_TRUE(r.store) << r.error;
  ASSERT_TRUE(r.store->Set("Coins", 7));
  // Another connection sees it without Save or close.
  EXPECT_EQ(RawColumn(db_, "SELECT value FROM prefs WHERE key = 'Coins'"),
            std::vector<std::string>{"7"});
}

TEST_F(SqlitePrefs, KeysAndValuesAreStoredVerbatim) {
  // Pasted into SQL text, this key would close the statement and drop the table. Both rows and the
  // single table checked below must survive, so quotes and semicolons have to be treated as plain
  // data.
  const std::string key = "x'); DROP TABLE prefs; --\"; SELECT '";
  const std::string value = "'; DELETE FROM prefs; --";
  auto r = SqlitePrefsStore::Open(db_);
  ASSERT_TRUE(r.store) << r.error;
  ASSERT_TRUE(r.store->Set("other", 1));
  ASSERT_TRUE(r.store->Set(key, value));
  auto got = r.store->Get(key);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::get<std::string>(*got), value);
  EXPECT_TRUE(r.store->Has("other"));
  // "other" sorts before the key that starts with x, which fixes the order of the expected list.
  auto keys = RawColumn(db_, "SELECT key FROM prefs ORDER BY key");
  EXPECT_EQ(keys, (std::vector<std::string>{"other", key}));
  EXPECT_EQ(RawColumn(db_, "SELECT name FROM sqlite_master WHERE type = 'table'"),
            std::vector<std::string>{"prefs"});
  ASSERT_TRUE(r.store->Delete(key));
  EXPECT_FALSE(r.store->Has(key));
  EXPECT_TRUE(r.store->Has("other"));
}

TEST_F(SqlitePrefs, GarbageFileIsMovedAside) {
  std::string garbage;
  // Produces 7, 138, 18 and so on, repeating every 251 bytes, so the content is the same on every
  // run and does not begin with SQLite's magic text.
  for (int i = 0; i < 8192; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) % 251));
  prefs_test::WriteAll(db_, garbage);
  // The capture has to exist before the open, since the error that names the moved file is logged
  // during it.
  engine::LogCapture log;
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  fs::path aside = ExpectMovedAsideAndFresh(log);
  EXPECT_EQ(prefs_test::ReadAll(aside), garbage);
}

TEST_F(SqlitePrefs, ShortTextFileIsMovedAside) {
  // Ten bytes, too short to hold even SQLite's 100-byte file header.
  prefs_test::WriteAll(db_, "coins=100\n");
  engine::LogCapture log;
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  fs::path aside = ExpectMovedAsideAndFresh(log);
  EXPECT_EQ(prefs_test::ReadAll(aside), "coins=100\n");
}

TEST_F(SqlitePrefs, DatabaseWithAnotherSchemaIsMovedAside) {
  RawExec(db_, "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
               "INSERT INTO users (name) VALUES ('ada');");
  // Read after RawExec has closed its connection, so these are the bytes the store will meet. The
  // moved file must match them exactly, which rules out any write to it before the move.
  std::string before = prefs_test::ReadAll(db_);
  engine::LogCapture log;
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  fs::path aside = ExpectMovedAsideAndFresh(log);
  EXPECT_EQ(prefs_test::ReadAll(aside), before);
  EXPECT_EQ(RawColumn(aside, "SELECT name FROM users"), std::vector<std::string>{"ada"});
}

TEST_F(SqlitePrefs, ForeignTableNamedPrefsIsNotTakenForOurs) {
  // The table name matches but the columns are k and v, where the store's own queries use key and
  // value. A check of the name alone would accept this file.
  RawExec(db_, "CREATE TABLE prefs (k, v); INSERT INTO prefs VALUES ('Coins', 1);");
  std::string before = prefs_test::ReadAll(db_);
  engine::LogCapture log;
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  fs::path aside = ExpectMovedAsideAndFresh(log);
  EXPECT_EQ(prefs_test::ReadAll(aside), before);
}

TEST_F(SqlitePrefs, DamagedStoreIsMovedAside) {
  {
    auto r = SqlitePrefsStore::Open(db_);
    ASSERT_TRUE(r.store) << r.error;
    // 200 values of 100 bytes make at least 20,000 bytes, more than the three pages of 4096
    // (12,288 bytes) required below, so there are table pages to damage. The enclosing scope then
    // closes the store before the file is rewritten.
    for (int i = 0; i < 200; ++i) r.store->Set("key" + std::to_string(i), std::string(100, 'v'));
  }
  ASSERT_FALSE(fs::exists(dir_.path() / "prefs.db-wal"));  // checkpointed on close
  std::string bytes = prefs_test::ReadAll(db_);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Wipe every page after the schema page: the table's b-tree becomes noise.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
  prefs_test::WriteAll(db_, bytes);

  engine::LogCapture log;
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  fs::path aside = ExpectMovedAsideAndFresh(log);
  EXPECT_EQ(prefs_test::ReadAll(aside), bytes);
}

TEST_F(SqlitePrefs, DirectoryInPlaceIsMovedAside) {
  fs::create_directory(db_);
  // The file inside shows that the directory is moved with its contents, not emptied or replaced.
  prefs_test::WriteAll(db_ / "keep.txt", "mine");
  engine::LogCapture log;
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  fs::path aside = ExpectMovedAsideAndFresh(log);
  EXPECT_TRUE(fs::is_directory(aside));
  EXPECT_EQ(prefs_test::ReadAll(aside / "keep.txt"), "mine");
  EXPECT_TRUE(fs::is_regular_file(db_));
}

TEST_F(SqlitePrefs, StoreFromANewerVersionIsLeftAlone) {
  {
    auto r = SqlitePrefsStore::Open(db_);
    ASSERT_TRUE(r.store) << r.error;
    r.store->Set("Coins", 9);
  }
  RawExec(db_, "PRAGMA user_version = 99;");
  // Taken after the version change, because setting user_version itself rewrites the header. From
  // here on the file must stay byte for byte the same.
  std::string before = prefs_test::ReadAll(db_);
  engine::LogCapture log;
  EXPECT_FALSE(PlayerPrefs::OpenDefault(dir_.path()));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "newer version"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "in-memory preferences"));
  EXPECT_TRUE(prefs_test::FilesStartingWith(dir_.path(), "prefs.db.corrupt-").empty());
  EXPECT_EQ(prefs_test::ReadAll(db_), before);
  EXPECT_EQ(PlayerPrefs::StoreDescription(), "memory");
  PlayerPrefs::SetInt("Coins", 1);  // a working session, only not saved
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
}

TEST_F(SqlitePrefs, UnusableDataFolderFallsBackToMemory) {
  // A regular file stands where the folder should be, so creating the folder fails whatever rights
  // the user has.
  fs::path notADir = dir_.path() / "file";
  prefs_test::WriteAll(notADir, "x");
  engine::LogCapture log;
  EXPECT_FALSE(PlayerPrefs::OpenDefault(notADir));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "cannot create the data folder"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "progress will not be saved"));
  EXPECT_EQ(prefs_test::ReadAll(notADir), "x");
  EXPECT_EQ(PlayerPrefs::StoreDescription(), "memory");
  PlayerPrefs::SetInt("a", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
}

TEST_F(SqlitePrefs, SecondBadFileGetsItsOwnName) {
  prefs_test::WriteAll(db_, std::string(512, '\x01'));
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  PlayerPrefs::UseStore(nullptr);
  // The fresh store and its companion files go before the second bad file is planted, so no
  // leftover log is read with it. Removing a file that does not exist is not an error here.
  fs::remove(db_);
  fs::remove(dir_.path() / "prefs.db-wal");
  fs::remove(dir_.path() / "prefs.db-shm");
  prefs_test::WriteAll(db_, std::string(512, '\x02'));
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  auto aside = prefs_test::FilesStartingWith(dir_.path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  // Directory iteration has no fixed order, so the two files are compared as a set.
  std::set<std::string> contents{prefs_test::ReadAll(aside[0]), prefs_test::ReadAll(aside[1])};
  EXPECT_TRUE(contents.contains(std::string(512, '\x01')));
  EXPECT_TRUE(contents.contains(std::string(512, '\x02')));
}

TEST_F(SqlitePrefs, ReadersOnOtherThreadsAreSafe) {
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  PlayerPrefs::SetInt("n", 0);
  std::atomic<bool> stop{false};
  std::atomic<int> badReads{0};
  std::vector<std::thread> readers;
  // The key is written before the readers start, so it exists for the whole run. Each value
  // written lies between 0 and 200, and the default of -1 would reveal a read that missed the key.
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        int v = PlayerPrefs::GetInt("n", -1);
        if (v < 0 || v > 200) ++badReads;
        PlayerPrefs::HasKey("n");
      }
    });
  }
  for (int i = 1; i <= 200; ++i) PlayerPrefs::SetInt("n", i);
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(badReads, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 200);
}

// A child process writes keys in a loop and reports each committed index
// through a pipe; it is killed with SIGKILL mid-loop. Everything it reported
// must be in the store, and the store must be intact.
TEST_F(SqlitePrefs, KilledWriterLosesNothingCommitted) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    engine::Debug::SetEcho(false);
    auto r = SqlitePrefsStore::Open(db_);
    // _exit ends the child without running exit handlers inherited from the test process. The
    // codes tell the steps apart: 2 for the open, 3 for a store write, 4 for the pipe.
    if (!r.store) _exit(2);
    for (int i = 0;; ++i) {
      // The index is reported only after both writes succeed, so a kill between them leaves an
      // unreported row, not a false promise. The text can be rebuilt from i alone: for i = 100 it
      // is 203 copies of 'w'.
      bool ok = r.store->Set("k" + std::to_string(i), i) &&
                r.store->Set("s" + std::to_string(i), std::string(200 + i % 97, 'a' + i % 26));
      if (!ok) _exit(3);
      // A write this small to a pipe is atomic, so the kill cannot leave half an index for the
      // parent to read.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  // With the parent's write end still open, the pipe would never reach end of file after the child
  // dies. Closed, a drained pipe makes read return 0 and readMarker return false.
  close(fds[1]);

  // Wait for a thousand commits, then kill without warning.
  int last = -1;
  int received = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Takes one index from the pipe and checks that it follows the last one. It returns false on a
  // timeout, a poll error, end of file or a short read, which ends either loop below.
  auto readMarker = [&](int timeoutMs) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    int i = 0;
    if (read(fds[0], &i, sizeof i) != sizeof i) return false;
    EXPECT_EQ(i, last + 1);
    last = i;
    ++received;
    return true;
  };
  // Two limits apply: 60 seconds overall and 10 seconds for a single index. Stopping early is
  // caught later by the check for 1000 received.
  while (received < 1000 && std::chrono::steady_clock::now() < deadline) {
    if (!readMarker(10000)) break;  // a loaded machine can take seconds per sync
  }
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // Markers already in the pipe were committed too.
  while (readMarker(1000)) {
  }
  close(fds[0]);
  int status = 0;
  // Reaps the child and shows how it ended. Had it left through one of its own exit codes,
  // WIFSIGNALED would be false and the message would give the code.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  ASSERT_GE(received, 1000);

  // Runs before the store is opened again, so it judges the database as the kill left it.
  EXPECT_EQ(RawColumn(db_, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  engine::LogCapture log;
  auto r = SqlitePrefsStore::Open(db_);
  ASSERT_TRUE(r.store) << r.error;
  int missing = 0;
  // Checks indexes 0 to last, exactly those reported. The child may have committed more before it
  // died, and such rows are not counted either way.
  for (int i = 0; i <= last; ++i) {
    auto v = r.store->Get("k" + std::to_string(i));
    auto s = r.store->Get("s" + std::to_string(i));
    if (!v || std::get<int>(*v) != i || !s ||
        std::get<std::string>(*s) != std::string(200 + i % 97, 'a' + i % 26))
      ++missing;
  }
  EXPECT_EQ(missing, 0) << "of " << last + 1 << " reported commits";
  EXPECT_TRUE(r.store->Set("after", 1));
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
  EXPECT_TRUE(prefs_test::FilesStartingWith(dir_.path(), "prefs.db.corrupt-").empty());
}

}  // namespace

namespace {

// SQLite reads a file of zero bytes as a new, empty database, so this one is used in place and not
// moved aside like the other files that are no store.
TEST_F(SqlitePrefs, EmptyFileBecomesAStore) {
  prefs_test::WriteAll(db_, "");
  engine::LogCapture log;
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  EXPECT_TRUE(prefs_test::FilesStartingWith(dir_.path(), "prefs.db.corrupt-").empty());
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
  PlayerPrefs::SetInt("a", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

}  // namespace
