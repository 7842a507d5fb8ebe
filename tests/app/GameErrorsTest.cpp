#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/prefs/DataFolderLock.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whole headless runs of a release build (the game's log off, --quiet) on a
// damaged copy of the content or with a data folder that cannot be written:
// what stops the game ends the run at once with the file named on stderr;
// what only degrades it is said there, and the game plays on.
class GameErrorsTest : public ScratchFolderTest {
 protected:
  GameErrorsTest() : ScratchFolderTest("tramline-game-errors") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    wasDevelopment_ = engine::Application::isDevelopmentBuild();
    engine::Application::SetDevelopmentBuild(false);
  }
  void TearDown() override {
    engine::Application::SetDevelopmentBuild(wasDevelopment_);
    engine::PlayerPrefs::SetWritableCheck(nullptr);
    ScratchFolderTest::TearDown();
  }

  // A copy of the game's content for one case to break.
  fs::path CopyContent(const std::string& name) {
    const fs::path to = root / name;
    fs::copy(TRAMLINE_SOURCE_DIR "/content", to, fs::copy_options::recursive);
    return to;
  }

  struct Run {
    int status = 0;
    std::string stderrText;
    nlohmann::json report;
  };
  Run RunHeadless(app::AppOptions o) {
    o.headless = true;
    o.quiet = true;
    o.report = (root / "report.json").string();
    fs::remove(o.report);
    Run r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    r.status = app::RunHeadless(o);
    r.stderrText = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    const std::string text = ReadText(o.report);
    if (!text.empty()) r.report = nlohmann::json::parse(text);
    return r;
  }

  bool wasDevelopment_ = true;
};

TEST_F(GameErrorsTest, DamagedContentStopsTheRunAtOnceNamingTheFile) {
  struct Case {
    const char* name;
    const char* file;      // inside the content folder
    const char* contents;  // null: the file is removed
    const char* said;      // after "error: <content>/<file>: "
  };
  const Case cases[] = {
      {"game scene damaged", "Scenes/Game.json", R"({"objects": [)", "the scene cannot be loaded: (byte "},
      {"loading scene missing", "Scenes/Loading.json", nullptr, "the scene cannot be loaded: (file): is missing"},
      {"build list damaged", "build.json", "[]", "the build list is damaged"},
      {"level template damaged", "Resources/LEVEL/Level 1.json", "{", "this content cannot be loaded: (byte "},
      {"level template with an unknown part", "Resources/LEVEL/Level 1.json",
       R"({"name": "Level 1", "components": [{"type": "NoSuchComponent"}]})", "the template is damaged: "},
      {"level template missing", "Resources/LEVEL/Level 1.json", nullptr,
       "the level template is missing or damaged; no level is built"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path content = CopyContent("content" + std::to_string(++n));
    if (c.contents)
      std::ofstream(content / c.file, std::ios::trunc) << c.contents;
    else
      fs::remove(content / c.file);
    app::AppOptions o;
    o.contentDir = content.string();
    o.dataDir = (root / ("data" + std::to_string(n))).string();
    o.autoplay = true;
    const Run r = RunHeadless(o);

    EXPECT_EQ(r.status, 1);
    const std::string line = "error: " + (content / c.file).string() + ": " + c.said;
    EXPECT_NE(r.stderrText.find(line), std::string::npos) << r.stderrText;
    ASSERT_TRUE(r.report.is_object());
    EXPECT_FALSE(r.report["run"]["ok"].get<bool>());
    EXPECT_NE(r.report["run"]["failure"].get<std::string>().find("the game cannot go on: " + (content / c.file).string()),
              std::string::npos)
        << r.report["run"]["failure"];
    // Ended where it broke (the game scene loads about ten seconds in), not
    // at the end of the player's frame budget.
    EXPECT_LT(r.report["run"]["frames"].get<int>(), 700);
    fs::remove_all(content);
  }
}

// A damaged level after the first: the first is played and recorded, then
// the run ends on the error with the report written.
TEST_F(GameErrorsTest, ADamagedLaterLevelEndsTheRunWithTheReportWritten) {
  const fs::path content = CopyContent("content");
  std::ofstream(content / "Resources/LEVEL/Level 2.json", std::ios::trunc) << "";
  app::AppOptions o;
  o.contentDir = content.string();
  o.dataDir = (root / "data").string();
  o.autoplay = true;
  o.autoplayLevels = 2;
  const Run r = RunHeadless(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.stderrText.find("error: " + (content / "Resources/LEVEL/Level 2.json").string() + ": "),
            std::string::npos)
      << r.stderrText;
  ASSERT_TRUE(r.report.is_object()) << r.stderrText;
  EXPECT_FALSE(r.report["run"]["ok"].get<bool>());
  ASSERT_GE(r.report["levels"].size(), 1u);
  EXPECT_EQ(r.report["levels"][0]["outcome"], "won");
}

// One running game per data folder: a second copy says so, ends at once
// with status 1 and touches neither the save nor the outbox.
TEST_F(GameErrorsTest, ASecondCopyOnTheSameDataFolderSaysSoAndEnds) {
  const fs::path data = root / "data";
  fs::create_directories(data);
  {
    auto saved = engine::SqlitePrefsStore::Open(data / "prefs.db");
    ASSERT_TRUE(saved.store) << saved.error;
    saved.store->Set("coinsIndex", 2331);
  }
  const std::string before = ReadText(data / "prefs.db");
  bool other = false;
  auto first = engine::DataFolderLock::Acquire(data, other);  // the copy already running
  ASSERT_TRUE(first);
  ASSERT_FALSE(other);

  app::AppOptions o;
  o.dataDir = data.string();
  o.autoplay = true;
  const Run r = RunHeadless(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.stderrText.find("error: " + data.string() + ": another copy of the game is running on this data folder"),
            std::string::npos)
      << r.stderrText;
  EXPECT_LT(r.report["run"]["frames"].get<int>(), 2);
  EXPECT_TRUE(ReadText(data / "prefs.db") == before);
  EXPECT_FALSE(fs::exists(data / "analytics_outbox.jsonl"));

  // Once the first copy has gone, the folder is free again.
  first.reset();
  o.autoplay = false;
  o.frames = 30;
  const Run again = RunHeadless(o);
  EXPECT_EQ(again.status, 0) << again.stderrText;
  EXPECT_EQ(again.stderrText.find("another copy"), std::string::npos);
}

// A level the tram cannot drive: no track, too few points, or points that
// are no finite number (1e300 is past what a float holds). The run ends at
// once naming the level, in a release build too, rather than a level that
// never starts.
TEST_F(GameErrorsTest, ALevelWithoutADrivableTrackSaysSo) {
  struct Case {
    const char* name;
    nlohmann::json points;  // null: the track component is removed
    const char* said;
  };
  const Case cases[] = {
      {"no track", nullptr, "the level cannot be played: the level has no track"},
      {"one point", nlohmann::json::parse("[[0, 0, 0]]"),
       "the level cannot be played: the track has 1 point; it needs at least 2"},
      {"a point past a float", nlohmann::json::parse("[[0, 0, 0], [1e300, 0, 5], [0, 0, 10]]"),
       "the level cannot be played: point 1 of the track is not a finite number"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path content = CopyContent("content" + std::to_string(++n));
    const fs::path file = content / "Resources/LEVEL/Level 1.json";
    nlohmann::json level = nlohmann::json::parse(ReadText(file));
    for (auto& child : level["children"])
      if (child["name"] == "Track") {
        auto& comps = child["components"];
        for (size_t i = 0; i < comps.size(); ++i)
          if (comps[i]["type"] == "TrackSpline") {
            if (c.points.is_null()) {
              comps.erase(i);
              for (auto& rc : level["components"])
                if (rc["type"] == "LevelRefrence") rc["fields"].erase("splineComputer");
            } else {
              comps[i]["fields"]["points"] = c.points;
            }
            break;
          }
      }
    std::ofstream(file, std::ios::trunc) << level.dump();
    app::AppOptions o;
    o.contentDir = content.string();
    o.dataDir = (root / ("data" + std::to_string(n))).string();
    o.autoplay = true;
    const Run r = RunHeadless(o);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.stderrText.find("error: " + file.string() + ": " + c.said), std::string::npos) << r.stderrText;
    ASSERT_TRUE(r.report.is_object());
    EXPECT_LT(r.report["run"]["frames"].get<int>(), 700);
    fs::remove_all(content);
  }
}

TEST_F(GameErrorsTest, UnreadableSettingsAndAnUnwritableDataFolderAreSaidAndTheGamePlaysOn) {
  const fs::path content = CopyContent("content");
  std::ofstream(content / "settings.json", std::ios::trunc) << "{";
  std::ofstream(root / "file") << "not a folder";
  struct Case {
    const char* name;
    fs::path contentDir;
    fs::path dataDir;
    std::string said;
  };
  const Case cases[] = {
      {"settings damaged", content, root / "data", "warning: " + (content / "settings.json").string() +
                                                      ": the settings cannot be read ("},
      {"data folder cannot be made", TRAMLINE_SOURCE_DIR "/content", root / "file" / "data",
       "warning: " + (root / "file" / "data").string() + ": cannot create the data folder ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::AppOptions o;
    o.contentDir = c.contentDir.string();
    o.dataDir = c.dataDir.string();
    o.frames = 120;
    const Run r = RunHeadless(o);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.stderrText.find(c.said), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.stderrText.find("error: "), std::string::npos) << r.stderrText;
    ASSERT_TRUE(r.report.is_object());
    EXPECT_EQ(r.report["run"]["frames"], 120);
  }
}

// The player's save sits in a folder the game may read but not write: the
// game plays on from the saved level, warns that this session's progress
// will not be kept, and leaves the file as it was.
TEST_F(GameErrorsTest, AReadOnlyDataFolderPlaysTheSavedLevelAndLeavesTheSaveAlone) {
  const fs::path data = root / "data";
  fs::create_directories(data);
  {
    auto saved = engine::SqlitePrefsStore::Open(data / "prefs.db");
    ASSERT_TRUE(saved.store) << saved.error;
    saved.store->Set("LevelIndex", 5);
    saved.store->Set("LevelCompleteFailNo", 4);
    saved.store->Set("coinsIndex", 120);
  }
  const std::string before = ReadText(data / "prefs.db");
  // Root writes anywhere; the folder check is told this one is read-only.
  engine::PlayerPrefs::SetWritableCheck([data](const fs::path& folder) { return folder != data; });

  app::AppOptions o;
  o.dataDir = data.string();
  o.autoplay = true;
  const Run r = RunHeadless(o);

  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_NE(r.stderrText.find("warning: " + data.string() + ": the data folder cannot be written"), std::string::npos)
      << r.stderrText;
  EXPECT_NE(r.stderrText.find("progress will not be saved"), std::string::npos) << r.stderrText;
  ASSERT_TRUE(r.report.is_object());
  ASSERT_EQ(r.report["levels"].size(), 1u) << r.report.dump(1);
  EXPECT_EQ(r.report["levels"][0]["shownLevel"], 5);
  EXPECT_EQ(r.report["levels"][0]["outcome"], "won");
  EXPECT_EQ(r.report["coins"]["start"], 120);
  // The win moved this run on, in memory only.
  EXPECT_EQ(r.report["prefs"]["LevelIndex"], 6);
  EXPECT_TRUE(ReadText(data / "prefs.db") == before) << "the save was changed";

  engine::PlayerPrefs::SetWritableCheck(nullptr);
  auto after = engine::SqlitePrefsStore::Open(data / "prefs.db");
  ASSERT_TRUE(after.store) << after.error;
  ASSERT_TRUE(after.store->Get("LevelIndex"));
  EXPECT_EQ(std::get<int>(*after.store->Get("LevelIndex")), 5);
}

}  // namespace
