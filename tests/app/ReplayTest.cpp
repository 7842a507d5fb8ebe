#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "app/InputScript.h"
#include "platform/engine/core/Debug.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using Kind = app::ScriptStep::Kind;
using Feed = app::ScriptStep::FeedKind;

namespace {

// A run recorded with --record and played back with --script must come out
// the same: same levels and outcomes, events, panels, ads, coins and prefs,
// frame for frame.
class ReplayTest : public ScratchFolderTest {
 protected:
  ReplayTest() : ScratchFolderTest("tramline-replay") {}

  // One headless run in a fresh data folder; returns its report.
  nlohmann::json Run(app::AppOptions o, int& status) {
    static int runs = 0;
    o.headless = true;
    o.quiet = true;
    o.dataDir = (root / ("data" + std::to_string(++runs))).string();
    o.report = (root / "report.json").string();
    fs::remove(o.report);
    ::testing::internal::CaptureStdout();
    status = app::RunHeadless(o);
    ::testing::internal::GetCapturedStdout();
    std::ifstream in(o.report);
    return nlohmann::json::parse(in, nullptr, false);
  }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

};

// The flags that name the drivers differ between a run and its replay; all else must not.
nlohmann::json WithoutDrivers(nlohmann::json report) {
  report["run"].erase("script");
  report["run"].erase("autoplay");
  return report;
}

TEST_F(ReplayTest, RecordedRunsReplayToAnIdenticalReport) {
  struct Case {
    const char* what;
    std::string script;
    bool autoplayRandom;
    unsigned seed;
  };
  const Case cases[] = {
      // Fingers, Space, Esc, focus and network from the hand-written level script.
      {"level script", std::string(TRAMLINE_SOURCE_DIR) + "/tests/app/scripts/level1.script", false, 0},
      // Random holds and presses on whatever control is up, menus included.
      {"random player", "", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::AppOptions original;
    original.script = c.script;
    original.autoplay = c.autoplayRandom;
    original.autoplayStrategy = app::AutoplayStrategy::Random;
    original.seed = c.seed;
    original.record = (root / "run.script").string();
    int status = -1;
    const nlohmann::json first = Run(original, status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(first.is_discarded());
    ASSERT_FALSE(first["broadcastEvents"].empty()) << "the run should have got somewhere";

    const std::string recorded = Read(original.record);
    EXPECT_NE(recorded.find("wait "), std::string::npos);
    // What the script asked for comes out as the input it fed.
    EXPECT_NE(recorded.find(c.autoplayRandom ? "key down Mouse0" : "touch begin 1 50% 50%"),
              std::string::npos)
        << recorded.substr(0, 800);

    app::AppOptions replay;
    replay.script = original.record;
    replay.seed = c.seed;
    const nlohmann::json second = Run(replay, status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(WithoutDrivers(first), WithoutDrivers(second));
    EXPECT_EQ(first["run"]["frames"], second["run"]["frames"]);
  }
}

TEST_F(ReplayTest, ARecordingOfAReplayIsTheSameScript) {
  // Recording the replay again gives the same file: nothing is lost or moved
  // by a frame on the way through.
  app::AppOptions o;
  o.script = std::string(TRAMLINE_SOURCE_DIR) + "/tests/app/scripts/level1.script";
  o.record = (root / "one.script").string();
  int status = -1;
  Run(o, status);
  ASSERT_EQ(status, 0);
  o.script = o.record;
  o.record = (root / "two.script").string();
  Run(o, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Read(root / "one.script"), Read(root / "two.script"));
}

TEST(RecordedScriptLines, ReadAsTheEventsTheyFeed) {
  const std::string text =
      "key down Mouse0\n"
      "key up Esc\n"
      "key down\n"  // two words: the Down arrow tapped, as before
      "pointer move 12.5000% 40.0000%\n"
      "touch begin 1 50% 50%\n"
      "touch end 3 10% 90%\n"
      "touch cancel 2\n"
      "axis Horizontal -0.25\n"
      "pressed \"UI/Store Panel/Buy\"\n";
  auto r = app::ParseInputScript(text, "rec.script");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  const auto& s = r.script.steps;
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[0].feed, Feed::KeyDown);
  EXPECT_EQ(s[0].key, engine::KeyCode::Mouse0);
  EXPECT_EQ(s[1].feed, Feed::KeyUp);
  EXPECT_EQ(s[1].key, engine::KeyCode::Escape);
  EXPECT_EQ(s[2].kind, Kind::Key);
  EXPECT_EQ(s[2].key, engine::KeyCode::DownArrow);
  EXPECT_EQ(s[3].feed, Feed::PointerMove);
  EXPECT_FLOAT_EQ(s[3].x, 0.125f);
  EXPECT_FLOAT_EQ(s[3].y, 0.4f);
  EXPECT_EQ(s[4].feed, Feed::TouchBegin);
  EXPECT_EQ(s[4].finger, 1);
  EXPECT_EQ(s[5].feed, Feed::TouchEnd);
  EXPECT_EQ(s[5].finger, 3);
  EXPECT_FLOAT_EQ(s[5].y, 0.9f);
  EXPECT_EQ(s[6].feed, Feed::TouchCancel);
  EXPECT_EQ(s[7].feed, Feed::Axis);
  EXPECT_EQ(s[7].text, "Horizontal");
  EXPECT_DOUBLE_EQ(s[7].amount, -0.25);
  EXPECT_EQ(s[8].kind, Kind::Pressed);
  EXPECT_EQ(s[8].text, "UI/Store Panel/Buy");
  for (size_t i = 0; i < s.size(); ++i)
    if (i != 2 && i != 8) {
      EXPECT_EQ(s[i].kind, Kind::Feed) << i;
    }
}

TEST(RecordedScriptLines, BadLinesSayWhatWasExpected) {
  const std::pair<const char*, const char*> cases[] = {
      {"key sideways A", "key takes one key name, or down or up and a key name"},
      {"key down Hyper", "unknown key \"Hyper\""},
      {"pointer move 50%", "pointer needs move X% Y%"},
      {"pointer move 150% 10%", "between 0% and 100%"},
      {"touch begin 1 50%", "touch begin needs a finger and a point"},
      {"touch begin x 50% 50%", "a finger is a whole number"},
      {"touch wiggle 1 50% 50%", "touch needs begin, move, end or cancel"},
      {"axis Horizontal 3", "an axis value is a number from -1 to 1"},
      {"axis Horizontal", "axis needs a name and a value"},
      {"pressed", "pressed needs the path"},
  };
  for (auto& [line, expected] : cases) {
    auto r = app::ParseInputScript(line, "rec.script");
    ASSERT_EQ(r.errors.size(), 1u) << line;
    EXPECT_NE(r.errors[0].find("rec.script:1: "), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find(expected), std::string::npos) << line << " -> " << r.errors[0];
  }
}

}  // namespace
