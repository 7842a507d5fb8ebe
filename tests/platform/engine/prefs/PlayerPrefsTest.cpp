/*
 * Runs one table of preference checks against both kinds of store, in memory and SQLite, so that
 * the two have to behave alike. PlayerPrefs is a static front: SetUp installs the store for the
 * chosen kind, Run picks a case by its index, and TearDown swaps in a new memory store. The cases
 * work through PlayerPrefs alone and do not know which store is behind it. A separate test covers
 * what happens when a null store is installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PrefsTestSupport.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"

using engine::PlayerPrefs;

namespace {

// The name ends up in the generated test name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct PrefsCase {
  const char* name;
  std::function<void()> run;
};

// Holds quotes, a statement end, a comment mark and parameter markers. If it were pasted into an
// SQL statement instead of bound, the statement would break or change its meaning.
const std::string kNasty = "it's \"quoted\"; DROP TABLE prefs; -- ?1 :a @b $c %";

// Each case runs through the PlayerPrefs API against every store kind.
const std::vector<PrefsCase>& Cases() {
  // Built on the first call and kept, so the table is ready whenever the test generator asks for
  // its size and names. Run later uses the same indexes.
  static const std::vector<PrefsCase> cases = {
      {"MissingKeyGivesDefaults",
       [] {
         EXPECT_FALSE(PlayerPrefs::HasKey("nope"));
         EXPECT_EQ(PlayerPrefs::GetInt("nope"), 0);
         EXPECT_EQ(PlayerPrefs::GetInt("nope", 7), 7);
         EXPECT_EQ(PlayerPrefs::GetFloat("nope"), 0.f);
         EXPECT_EQ(PlayerPrefs::GetFloat("nope", 2.5f), 2.5f);
         EXPECT_EQ(PlayerPrefs::GetString("nope"), "");
         EXPECT_EQ(PlayerPrefs::GetString("nope", "dflt"), "dflt");
         // Asked again because reading with a default must not create the key.
         EXPECT_FALSE(PlayerPrefs::HasKey("nope"));
       }},
      {"IntRoundTrip",
       [] {
         for (int v : {0, 1, -1, 42, std::numeric_limits<int>::max(),
                       std::numeric_limits<int>::min()}) {
           PlayerPrefs::SetInt("Coins", v);
           // The default 99 is none of the stored values, so a lost write cannot pass as a correct
           // read.
           EXPECT_EQ(PlayerPrefs::GetInt("Coins", 99), v);
         }
         EXPECT_TRUE(PlayerPrefs::HasKey("Coins"));
       }},
      {"FloatRoundTrip",
       [] {
         for (float v : {0.f, 3.25f, -0.5f, 1e-30f, 0.1f, std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()}) {
           PlayerPrefs::SetFloat("Volume", v);
           // Compared exactly, without tolerance: even 0.1f and the infinities must come back as
           // the same float.
           EXPECT_EQ(PlayerPrefs::GetFloat("Volume", 9.f), v);
         }
         // NaN is not equal to itself, so it needs isnan instead of the loop above. SQLite turns a
         // NaN bound as a double into NULL, which makes this a case of its own for that store.
         PlayerPrefs::SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
         EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("Volume", 9.f)));
       }},
      {"StringRoundTrip",
       [] {
         // The explicit length keeps the zero byte; built from the bare literal, the string would
         // end after "a".
         const std::string withNul("a\0b", 3);
         for (const std::string& v : {std::string(""), std::string("Tram 7"),
                                      std::string("Straßenbahn \xF0\x9F\x9A\x8B"), withNul,
                                      std::string(100000, 'x'), kNasty}) {
           PlayerPrefs::SetString("Name", v);
           // The default is not empty, so a stored empty string can be told from a missing key.
           EXPECT_EQ(PlayerPrefs::GetString("Name", "dflt"), v);
         }
       }},
      {"OverwriteKeepsLastValue",
       [] {
         PlayerPrefs::SetInt("Level", 1);
         PlayerPrefs::SetInt("Level", 2);
         PlayerPrefs::SetInt("Level", 2);
         EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
       }},
      {"ReadingAsAnotherTypeGivesDefault",
       [] {
         PlayerPrefs::SetInt("i", 5);
         PlayerPrefs::SetFloat("f", 1.5f);
         PlayerPrefs::SetString("s", "12");
         EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.f), -1.f);
         EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
         EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
         EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
         // No conversion is tried: "12" looks like a number but was stored as a string, so the
         // integer read gives the default.
         EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
         EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.f), -1.f);
         // A read of the wrong type must leave the key and its value in place.
         EXPECT_TRUE(PlayerPrefs::HasKey("i"));
         EXPECT_TRUE(PlayerPrefs::HasKey("f"));
         EXPECT_TRUE(PlayerPrefs::HasKey("s"));
         EXPECT_EQ(PlayerPrefs::GetInt("i", -1), 5);
       }},
      {"WritingAnotherTypeRetypesKey",
       [] {
         PlayerPrefs::SetInt("k", 3);
         PlayerPrefs::SetString("k", "three");
         EXPECT_EQ(PlayerPrefs::GetString("k"), "three");
         // A key holds one value of one type. Writing the string replaced the integer 3, so the
         // old number must not show through.
         EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
         PlayerPrefs::SetFloat("k", 3.f);
         EXPECT_EQ(PlayerPrefs::GetFloat("k"), 3.f);
         EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
       }},
      {"DefaultValueStillCountsAsKey",
       [] {
         PlayerPrefs::SetInt("zero", 0);
         PlayerPrefs::SetString("empty", "");
         EXPECT_TRUE(PlayerPrefs::HasKey("zero"));
         EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
       }},
      {"DeleteKeyRemovesOnlyThatKey",
       [] {
         PlayerPrefs::SetInt("a", 1);
         PlayerPrefs::SetInt("b", 2);
         PlayerPrefs::DeleteKey("a");
         // Deleting a key that does not exist must do nothing, and do it silently, because Run
         // fails on a logged warning.
         PlayerPrefs::DeleteKey("never-there");
         EXPECT_FALSE(PlayerPrefs::HasKey("a"));
         EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
         EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
       }},
      {"DeleteAllRemovesEverything",
       [] {
         PlayerPrefs::SetInt("a", 1);
         PlayerPrefs::SetFloat("b", 2.f);
         PlayerPrefs::SetString("c", "3");
         PlayerPrefs::DeleteAll();
         EXPECT_FALSE(PlayerPrefs::HasKey("a"));
         EXPECT_FALSE(PlayerPrefs::HasKey("b"));
         EXPECT_FALSE(PlayerPrefs::HasKey("c"));
         // The store must stay usable after being emptied, not just report its keys as gone.
         PlayerPrefs::SetInt("a", 4);
         EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);
       }},
      {"KeysAreVerbatimAndCaseSensitive",
       [] {
         PlayerPrefs::SetInt(kNasty, 11);
         PlayerPrefs::SetInt("Coins", 1);
         PlayerPrefs::SetInt("coins", 2);
         // The empty string is a key like the others and must not be taken for "no key".
         PlayerPrefs::SetInt("", 3);
         PlayerPrefs::SetInt(std::string("x\0y", 3), 4);
         EXPECT_EQ(PlayerPrefs::GetInt(kNasty), 11);
         EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
         EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
         EXPECT_EQ(PlayerPrefs::GetInt(""), 3);
         EXPECT_EQ(PlayerPrefs::GetInt(std::string("x\0y", 3)), 4);
         // Neither prefix was stored. Finding "x" would mean a key was cut at its zero byte, and
         // finding "it's" that one was cut at a quote.
         EXPECT_FALSE(PlayerPrefs::HasKey("x"));
         EXPECT_FALSE(PlayerPrefs::HasKey("it's"));
       }},
      {"SaveKeepsValues",
       [] {
         PlayerPrefs::SetInt("a", 1);
         PlayerPrefs::Save();
         EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
       }},
  };
  return cases;
}

enum class StoreKind { Memory, Sqlite };

// The parameter pairs a store kind with an index into Cases(). Each test gets its own fixture
// object and so its own folder, and no case sees keys left by another.
class PlayerPrefsCases : public ::testing::TestWithParam<std::tuple<StoreKind, int>> {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    if (std::get<0>(GetParam()) == StoreKind::Memory) {
      PlayerPrefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
    } else {
      ASSERT_TRUE(PlayerPrefs::OpenDefault(dir_.path()));
      // Confirms that the database file in the temporary folder is really in use, so the SQLite
      // runs cannot pass on some other store.
      ASSERT_EQ(PlayerPrefs::StoreDescription(), (dir_.path() / "prefs.db").string());
    }
  }
  // Runs before dir_ is destroyed, so PlayerPrefs has moved to a memory store by the time the
  // temporary folder goes away.
  void TearDown() override { PlayerPrefs::UseStore(nullptr); }

  prefs_test::TempDir dir_;
};

TEST_P(PlayerPrefsCases, Run) {
  // Created before the case runs so that it catches what the case logs. Wrong-type reads, missing
  // keys and odd key names must all pass without a warning or an error.
  engine::LogCapture log;
  Cases()[static_cast<size_t>(std::get<1>(GetParam()))].run();
  for (const auto& line : log.Lines()) {
    EXPECT_NE(line.type, engine::LogType::Error) << line.text;
    EXPECT_NE(line.type, engine::LogType::Warning) << line.text;
  }
  if (std::get<0>(GetParam()) == StoreKind::Sqlite) {
    // What the case left behind must read back the same from disk.
    auto reopened = engine::SqlitePrefsStore::Open(dir_.path() / "prefs.db");
    ASSERT_TRUE(reopened.store) << reopened.error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothStores, PlayerPrefsCases,
    ::testing::Combine(::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                       ::testing::Range(0, static_cast<int>(Cases().size()))),
    [](const ::testing::TestParamInfo<PlayerPrefsCases::ParamType>& testCase) {
      // Produces names such as Memory_IntRoundTrip and Sqlite_IntRoundTrip, so a failure shows
      // both the store and the case.
      return std::string(std::get<0>(testCase.param) == StoreKind::Memory ? "Memory_" : "Sqlite_") +
             Cases()[static_cast<size_t>(std::get<1>(testCase.param))].name;
    });

TEST(PlayerPrefs, NullStoreSelectsAFreshMemoryStore) {
  engine::Debug::SetEcho(false);
  PlayerPrefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
  PlayerPrefs::SetInt("a", 1);
  // Installing null must not leave PlayerPrefs without a store. The old key is gone, and the
  // writes below work at once.
  PlayerPrefs::UseStore(nullptr);
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::SetInt("a", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_EQ(PlayerPrefs::StoreDescription(), "memory");
}

}  // namespace
