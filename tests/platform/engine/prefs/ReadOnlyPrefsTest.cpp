#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "PrefsTestSupport.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"

using engine::PlayerPrefs;
using engine::SqlitePrefsStore;
namespace fs = std::filesystem;

namespace {

// A data folder the game may read but not write. Root writes anywhere, so
// the folder check is told what to answer.
class ReadOnlyPrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::PlayerErrors::SetOutput([this](const std::string& line) { stderrLines_.push_back(line); });
    engine::PlayerErrors::Clear();
    db_ = dir_.path() / "prefs.db";
  }
  void TearDown() override {
    PlayerPrefs::UseStore(nullptr);
    PlayerPrefs::SetWritableCheck(nullptr);
    engine::PlayerErrors::SetOutput(nullptr);
    engine::PlayerErrors::Clear();
    engine::Debug::SetEcho(true);
  }
  void SaveGame() {
    auto r = SqlitePrefsStore::Open(db_);
    ASSERT_TRUE(r.store) << r.error;
    r.store->Set("LevelIndex", 5);
    r.store->Set("Name", std::string("Ada"));
    r.store->Set("Volume", 0.25f);
  }
  void FolderIsReadOnly() {
    PlayerPrefs::SetWritableCheck([this](const fs::path& folder) { return folder != dir_.path(); });
  }
  bool Warned(const std::string& fragment) const {
    for (auto& l : stderrLines_)
      if (l.starts_with("warning: ") && l.find(fragment) != std::string::npos) return true;
    return false;
  }

  prefs_test::TempDir dir_;
  fs::path db_;
  std::vector<std::string> stderrLines_;
};

TEST_F(ReadOnlyPrefs, TheSaveIsReadAndThisRunsChangesStayInMemory) {
  SaveGame();
  const std::string before = prefs_test::ReadAll(db_);
  ASSERT_FALSE(before.empty());
  FolderIsReadOnly();

  EXPECT_FALSE(PlayerPrefs::OpenDefault(dir_.path())) << "nothing of this run is persistent";
  EXPECT_TRUE(Warned(dir_.path().string() + ": the data folder cannot be written"));
  EXPECT_TRUE(Warned("progress will not be saved"));
  EXPECT_NE(PlayerPrefs::StoreDescription().find("read-only"), std::string::npos);

  // What was saved is there, with its types.
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 5);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ada");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetFloat("LevelIndex", -1.f), -1.f);

  // This run's writes and deletes shadow the save.
  PlayerPrefs::SetInt("LevelIndex", 6);
  PlayerPrefs::SetInt("coinsIndex", 40);
  PlayerPrefs::DeleteKey("Name");
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex"), 40);
  EXPECT_FALSE(PlayerPrefs::HasKey("Name"));
  EXPECT_EQ(PlayerPrefs::GetString("Name", "none"), "none");
  PlayerPrefs::SetString("Name", "Bo");
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Bo");
  // A grouped write (the coin balance with its ledger) lands in the layer too.
  EXPECT_TRUE(PlayerPrefs::SetAll({{"coinsIndex", 55}, {"Name", std::string("Cy")}}));
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex"), 55);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Cy");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("Volume"));
  EXPECT_FALSE(PlayerPrefs::HasKey("LevelIndex"));
  PlayerPrefs::SetInt("LevelIndex", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 2);
  PlayerPrefs::Save();
  PlayerPrefs::UseStore(nullptr);

  // The file never changed, and the next run that may write finds the save.
  EXPECT_EQ(prefs_test::ReadAll(db_), before);
  EXPECT_TRUE(prefs_test::FilesStartingWith(dir_.path(), "prefs.db.corrupt-").empty());
  PlayerPrefs::SetWritableCheck(nullptr);
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 5);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ada");
  EXPECT_FALSE(PlayerPrefs::HasKey("coinsIndex"));
}

TEST_F(ReadOnlyPrefs, WithNothingToReadTheGameRunsFromMemoryAndSaysSo) {
  struct Case {
    const char* name;
    std::string fileBytes;  // empty: no file
  };
  const Case cases[] = {
      {"no store yet", ""},
      {"not a store", "this is not a database, and nothing may move it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(db_);
    if (!c.fileBytes.empty()) prefs_test::WriteAll(db_, c.fileBytes);
    stderrLines_.clear();
    engine::PlayerErrors::Clear();
    FolderIsReadOnly();
    EXPECT_FALSE(PlayerPrefs::OpenDefault(dir_.path()));
    EXPECT_TRUE(Warned("the data folder cannot be written"));
    EXPECT_TRUE(Warned("progress will not be saved"));
    EXPECT_EQ(PlayerPrefs::StoreDescription(), "memory");
    PlayerPrefs::SetInt("LevelIndex", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 3);
    PlayerPrefs::UseStore(nullptr);
    // Nothing was created or moved aside in a folder we may not write.
    EXPECT_EQ(fs::exists(db_), !c.fileBytes.empty());
    if (!c.fileBytes.empty()) {
      EXPECT_EQ(prefs_test::ReadAll(db_), c.fileBytes);
    }
    EXPECT_TRUE(prefs_test::FilesStartingWith(dir_.path(), "prefs.db.corrupt-").empty());
  }
}

TEST_F(ReadOnlyPrefs, AReadOnlyStoreRefusesWritesAndSeesCommitsStillInTheLog) {
  auto writer = SqlitePrefsStore::Open(db_);
  ASSERT_TRUE(writer.store) << writer.error;
  // Committed but not yet folded into the file: only the -wal log holds it.
  ASSERT_TRUE(writer.store->Set("LevelIndex", 9));
  auto reader = SqlitePrefsStore::Open(db_, SqlitePrefsStore::Access::ReadOnly);
  ASSERT_TRUE(reader.store) << reader.error;
  EXPECT_TRUE(reader.store->readOnly());
  EXPECT_FALSE(writer.store->readOnly());
  ASSERT_TRUE(reader.store->Get("LevelIndex"));
  EXPECT_EQ(std::get<int>(*reader.store->Get("LevelIndex")), 9);
  engine::LogCapture log;
  EXPECT_FALSE(reader.store->Set("LevelIndex", 1));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "readonly"));
  EXPECT_EQ(std::get<int>(*writer.store->Get("LevelIndex")), 9);

  const auto none = SqlitePrefsStore::Open(dir_.path() / "absent.db", SqlitePrefsStore::Access::ReadOnly);
  EXPECT_FALSE(none.store);
  EXPECT_FALSE(fs::exists(dir_.path() / "absent.db")) << "a read-only open creates nothing";
}

// A folder that cannot be written cannot get the -shm index SQLite reads a
// WAL-mode file through; a directory in the index's place stands in for
// that here. With no -wal log left (the game folds it in as it closes) the
// file alone holds the save, and it is still read.
TEST_F(ReadOnlyPrefs, ASaveWhoseIndexCannotBeMadeIsStillRead) {
  SaveGame();
  ASSERT_FALSE(fs::exists(dir_.path() / "prefs.db-wal"));
  fs::create_directory(dir_.path() / "prefs.db-shm");
  const std::string before = prefs_test::ReadAll(db_);
  auto reader = SqlitePrefsStore::Open(db_, SqlitePrefsStore::Access::ReadOnly);
  ASSERT_TRUE(reader.store) << reader.error;
  ASSERT_TRUE(reader.store->Get("LevelIndex"));
  EXPECT_EQ(std::get<int>(*reader.store->Get("LevelIndex")), 5);
  EXPECT_TRUE(reader.store->Has("Name"));
  reader.store.reset();
  EXPECT_TRUE(prefs_test::ReadAll(db_) == before);
}

// The same on a real read-only folder: the save's folder mounted again,
// read-only, as a read-only medium or a locked-down home would hold it.
// Mounting needs root; elsewhere the test says so and is skipped.
TEST_F(ReadOnlyPrefs, ASaveOnAReadOnlyMountIsRead) {
  SaveGame();
  const fs::path mounted = dir_.path().string() + "-ro";
  fs::create_directories(mounted);
  const std::string bind = "mount --bind '" + dir_.path().string() + "' '" + mounted.string() + "' 2>/dev/null";
  const std::string ro = "mount -o remount,ro,bind '" + mounted.string() + "' 2>/dev/null";
  if (std::system(bind.c_str()) != 0) {
    fs::remove(mounted);
    GTEST_SKIP() << "a read-only bind mount is not permitted here (needs root)";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() {
      std::system(("umount '" + at.string() + "'").c_str());
      fs::remove(at);
    }
  } unmount{mounted};
  ASSERT_EQ(std::system(ro.c_str()), 0);
  ASSERT_EQ(std::fopen((mounted / "probe").c_str(), "w"), nullptr) << "the mount is not read-only";

  EXPECT_FALSE(PlayerPrefs::OpenDefault(mounted));
  EXPECT_TRUE(Warned(mounted.string() + ": the data folder cannot be written; the saved game is read"));
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 5);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ada");
  PlayerPrefs::UseStore(nullptr);
}

}  // namespace
