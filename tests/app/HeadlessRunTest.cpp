#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "platform/engine/core/Debug.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Whole headless runs through the same entry point as `tramline --headless`:
// boot, the loading scene, the game scene, the script or the player, the
// report file and the exit status.
class HeadlessRunTest : public ScratchFolderTest {
 protected:
  HeadlessRunTest() : ScratchFolderTest("tramline-headless") {}

  std::string WriteScript(const std::string& name, const std::string& text) {
    std::string path = (root / name).string();
    std::ofstream(path) << text;
    return path;
  }

  // Runs once in a fresh data folder; returns the exit status and fills `report`.
  int Run(app::AppOptions o, std::string& report) {
    static int runs = 0;
    o.headless = true;
    o.quiet = true;
    o.dataDir = (root / ("data" + std::to_string(++runs))).string();
    o.report = (root / "report.json").string();
    fs::remove(o.report);
    ::testing::internal::CaptureStdout();
    int status = app::RunHeadless(o);
    ::testing::internal::GetCapturedStdout();
    std::ifstream in(o.report);
    std::ostringstream text;
    text << in.rdbuf();
    report = text.str();
    return status;
  }
  nlohmann::json RunJson(const app::AppOptions& o, int& status) {
    std::string text;
    status = Run(o, text);
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
  }

};

bool HasEvent(const nlohmann::json& report, const char* list, const std::string& name) {
  for (auto& e : report[list])
    if (e["name"] == name) return true;
  return false;
}

TEST_F(HeadlessRunTest, WaitsForAnEventUntilItComesOrItsTimeoutEnds) {
  struct Case {
    const char* script;
    int status;
    const char* failure;  // after "<file>:"
  };
  const Case cases[] = {
      // Nobody drives: the pick-up never comes and the wait gives up in time.
      {"wait event OnPassengerPick timeout 3 s\n", 1,
       "1: timed out after 3 s of real time waiting for the broadcast event \"OnPassengerPick\""},
      {"hold space\nwait event OnPassengerPick timeout 60 s\nrelease\n", 0, ""},
      {"wait event OnPassengerPik\n", 1, "1: wait event \"OnPassengerPik\": there is no broadcast event of that name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    app::AppOptions o;
    o.script = WriteScript("wait.script", c.script);
    int status = 0;
    auto report = RunJson(o, status);
    EXPECT_EQ(status, c.status);
    ASSERT_TRUE(report.is_object());
    if (c.status == 0) {
      EXPECT_TRUE(report["run"]["ok"].get<bool>());
      EXPECT_TRUE(HasEvent(report, "broadcastEvents", "OnPassengerPick"));
      ASSERT_EQ(report["levels"].size(), 1u);
      EXPECT_EQ(report["levels"][0]["template"], "LEVEL/Level 1");
    } else {
      EXPECT_EQ(report["run"]["failure"], o.script + ":" + c.failure);
      EXPECT_FALSE(HasEvent(report, "broadcastEvents", "OnPassengerPick"));
    }
  }
  // The timed-out wait ended three seconds after it began, not later.
  app::AppOptions o;
  o.script = WriteScript("wait.script", cases[0].script);
  int status = 0;
  auto report = RunJson(o, status);
  EXPECT_NEAR(report["run"]["gameTime"].get<double>(), 3.0, 0.05);
}

TEST_F(HeadlessRunTest, TheSameScriptAndSeedGiveTheSameReport) {
  app::AppOptions scripted;
  scripted.seed = 5;
  // The example of the README and docs/scripts.md.
  scripted.script = TRAMLINE_SOURCE_DIR "/tests/app/scripts/level1.script";
  app::AppOptions random;
  random.autoplay = true;
  random.autoplayStrategy = app::AutoplayStrategy::Random;
  random.seed = 9;
  random.frames = 1500;
  random.fixedStep = 1.0 / 30.0;
  for (const app::AppOptions* o : {&scripted, &random}) {
    std::string first, second;
    const int a = Run(*o, first);
    const int b = Run(*o, second);
    EXPECT_EQ(a, b);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
  }
  std::string text;
  EXPECT_EQ(Run(scripted, text), 0);
  auto report = nlohmann::json::parse(text);
  EXPECT_TRUE(HasEvent(report, "broadcastEvents", "OnPassengerDrop"));
}

// Two whole games back to back in this one process, each in a fresh data
// folder with the same seed: boot, the loading and menu scenes, six levels
// won with their panels, offers and interstitials, and the shutdown. Nothing
// the first game left behind in the process may show in the second's report.
// Six levels are enough for the traffic's random draws and for ad answers
// timed against frames that run as fast as the machine plays them.
TEST_F(HeadlessRunTest, TwoWholeGamesInOneProcessGiveTheSameReport) {
  app::AppOptions o;
  o.autoplay = true;
  o.autoplayLevels = 6;
  o.seed = 7;
  std::string first, second;
  ASSERT_EQ(Run(o, first), 0);
  ASSERT_EQ(Run(o, second), 0);
  auto report = nlohmann::json::parse(first);
  ASSERT_EQ(report["levels"].size(), 6u);
  for (auto& level : report["levels"]) EXPECT_EQ(level["outcome"], "won");
  EXPECT_FALSE(report["ads"].empty());
  EXPECT_EQ(first, second);
}

TEST_F(HeadlessRunTest, EachPlayerEndsWithItsGoalOrExitsWithAReason) {
  struct Case {
    app::AutoplayStrategy strategy;
    int levels;
    int frames;            // 0: as long as the player needs
    int status;
    const char* outcome;   // of the first level
    const char* failure;   // part of run.failure
  };
  const Case cases[] = {
      {app::AutoplayStrategy::Win, 2, 0, 0, "won", ""},
      // The store's review request comes after the third level's drop-off.
      {app::AutoplayStrategy::Win, 4, 0, 0, "won", ""},
      {app::AutoplayStrategy::Crash, 1, 0, 0, "failed", ""},
      // Cut short in the middle of the first level (the loading screen
      // takes the first 13 s).
      {app::AutoplayStrategy::Win, 1, 700, 1, "unfinished", "before the goal was reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(app::StrategyName(c.strategy) + std::string(" x") + std::to_string(c.levels));
    app::AppOptions o;
    o.autoplay = true;
    o.autoplayStrategy = c.strategy;
    o.autoplayLevels = c.levels;
    o.frames = c.frames;
    o.fixedStep = 1.0 / 30.0;
    int status = 0;
    auto report = RunJson(o, status);
    EXPECT_EQ(status, c.status);
    ASSERT_TRUE(report.is_object());
    ASSERT_EQ(report["levels"].size(), size_t(c.levels));
    EXPECT_EQ(report["levels"][0]["outcome"], c.outcome);
    if (c.status == 0)
      EXPECT_TRUE(report["run"]["failure"].is_null());
    else if (report["run"]["failure"].is_string())
      EXPECT_NE(report["run"]["failure"].get<std::string>().find(c.failure), std::string::npos)
          << report["run"]["failure"];
    else
      ADD_FAILURE() << "no failure given: " << report["run"];
  }
}

// The run ends once the last level's outcome has settled: after a win its
// panel is up and its reward paid, after a crash the revive offer is up. So
// the report's balance is the stored one, and each change names the cause
// the coin ledger recorded.
TEST_F(HeadlessRunTest, TheRunEndsWhenTheLastLevelHasSettled) {
  struct Case {
    app::AutoplayStrategy strategy;
    const char* panel;  // on screen at the end
  };
  for (Case c : {Case{app::AutoplayStrategy::Win, "UI/Level Complete Panel"},
                 Case{app::AutoplayStrategy::Crash, "UI/Save Me Panel"}}) {
    SCOPED_TRACE(app::StrategyName(c.strategy));
    app::AppOptions o;
    o.autoplay = true;
    o.autoplayStrategy = c.strategy;
    o.autoplayLevels = 1;
    o.fixedStep = 1.0 / 30.0;
    int status = 0;
    auto report = RunJson(o, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["coins"]["end"], report["prefs"]["coinsIndex"]) << "the report's balance is the stored one";
    bool panelShown = false;
    for (auto& p : report["panels"]) panelShown = panelShown || p["name"] == c.panel;
    EXPECT_TRUE(panelShown) << c.panel;
    std::vector<std::string> causes;
    for (auto& change : report["coins"]["changes"]) causes.push_back(change["cause"].get<std::string>());
    for (const auto& cause : causes) {
      EXPECT_NE(cause, "unattributed");
      EXPECT_NE(cause, "not through the ledger");
    }
    if (c.strategy == app::AutoplayStrategy::Win) {
      ASSERT_FALSE(causes.empty());
      EXPECT_EQ(causes.back(), "levelReward") << "the level reward is paid before the run ends";
      EXPECT_EQ(report["coins"]["changes"].back()["change"], report["prefs"]["LevelCompleteCoins"]);
      EXPECT_EQ(report["prefs"]["LevelRewardOwed"], 0) << "nothing owed at the end";
    }
  }
}

TEST_F(HeadlessRunTest, AScriptSetsTheSceneThenThePlayerTakesOver) {
  app::AppOptions o;
  o.autoplay = true;
  o.fixedStep = 1.0 / 30.0;
  // The player starts only once the script is done: offline, after a
  // minute of waiting, so the whole level comes after that.
  o.script = WriteScript("offline.script", "network off\nwait 60 s\n");
  int status = 0;
  auto report = RunJson(o, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(report["levels"].size(), 1u);
  EXPECT_EQ(report["levels"][0]["outcome"], "won");
  double pick = -1;
  for (const auto& e : report["broadcastEvents"])
    if (e["name"] == "OnPassengerPick") pick = e["time"].get<double>();
  EXPECT_GT(pick, 60.0) << "the tram reached the station only after the script's minute";
}

TEST_F(HeadlessRunTest, AScriptThatDoesNotParseStopsBeforeTheRun) {
  app::AppOptions o;
  o.script = WriteScript("bad.script", "hold\nwait forever\n");
  std::string report;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(o, report), 2);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(o.script + ":2: wait needs a length that is a number"), std::string::npos) << err;
  EXPECT_TRUE(report.empty());
}

// The menu walk-through kept in tests/scripts: every panel it opens comes up
// in turn, every control it presses does what it is for, and the run ends
// back at the main menu with the script's result ok.
TEST_F(HeadlessRunTest, TheScreensScriptOpensEveryMenuPanelAndPressesItsControls) {
  app::AppOptions o;
  o.script = TRAMLINE_SOURCE_DIR "/tests/scripts/screens.script";
  int status = 0;
  auto report = RunJson(o, status);
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(status, 0) << report["run"]["failure"];
  EXPECT_EQ(report["run"]["ok"], true);

  std::vector<std::string> menus;
  for (auto& p : report["panels"]) {
    const std::string name = p["name"];
    if (name == "UI/Main Menu" || name == "UI/Settings Panel" || name == "UI/Store Panel" ||
        name == "UI/Tram Selection Panel")
      menus.push_back(name);
  }
  EXPECT_EQ(menus, (std::vector<std::string>{"UI/Main Menu", "UI/Settings Panel", "UI/Store Panel",
                                             "UI/Tram Selection Panel", "UI/Main Menu"}));
  for (const char* e : {"setting_vibration_off", "setting_vibration_on", "setting_back", "store_free_coins_click",
                        "tram_selection_tram 2 _checked", "tram_selection_tram 1 _checked"})
    EXPECT_TRUE(HasEvent(report, "analyticsEvents", e)) << e;
  // Each sound toggle was pressed twice: both end where they started.
  EXPECT_EQ(report["prefs"]["soundmuted"], 0);
  EXPECT_EQ(report["prefs"]["musicmuted"], 0);
  EXPECT_EQ(report["prefs"]["VibrateCheck"], 1);
  bool freeCoinsAsked = false;
  for (auto& a : report["ads"]) freeCoinsAsked = freeCoinsAsked || a["format"] == "rewarded";
  EXPECT_TRUE(freeCoinsAsked) << "the free-coins button asks for a rewarded ad";
}

}  // namespace
