#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/FallbackAdsManager.h"
#include "app/RunRecorder.h"
#include "app/WatchedPrefsStore.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/GameEventsManager.h"
#include "support/GameFixture.h"

using namespace engine;
using Vantoro::BroadcastSystem::GameEventsManager;

namespace {

class RunRecorderTest : public GameTest {
 protected:
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      recorder->AfterFrame();
    }
  }
  void SetUp() override {
    GameTest::SetUp();
    recorder = std::make_unique<app::RunRecorder>();
  }
  void TearDown() override {
    recorder.reset();
    GameTest::TearDown();
  }
  std::unique_ptr<app::RunRecorder> recorder;
};

// How each level ends is read from the game's own events, and a level that
// goes away without one is marked as left.
TEST_F(RunRecorderTest, LevelsEndAsTheGameSaysAndEachReloadStartsANewOne) {
  struct Case {
    std::vector<const char*> events;
    const char* outcome;
  };
  const Case cases[] = {
      {{}, "left"},
      {{"OnLevelComplete"}, "won"},
      {{"OnLevelFail"}, "failed"},
      // A revive after a crash, then the win.
      {{"OnLevelFail", "OnLevelComplete"}, "won"},
  };
  for (const Case& c : cases) {
    SceneManager::LoadScene(1);
    Step(3);
    for (const char* e : c.events) {
      GameEventsManager::Trigger(e);
      Step();
    }
  }
  SceneManager::LoadScene(1);
  Step(3);
  const auto& levels = recorder->levels();
  ASSERT_EQ(levels.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(levels[i].outcome, cases[i].outcome) << i;
    EXPECT_EQ(levels[i].templateName, "LEVEL/Level 1");
    EXPECT_EQ(levels[i].shownNumber, 1);
  }
  EXPECT_EQ(recorder->ToJson()["levels"].back()["outcome"], "unfinished");
}

TEST_F(RunRecorderTest, AdsAskedForAreListedWithTheirOutcome) {
  SceneManager::LoadScene(1);
  Step(3);
  ASSERT_TRUE(FallbackAdsManager::Instance);
  FallbackAdsManager::Instance->ShowRewarded(-1, true, nullptr, nullptr, nullptr, nullptr);
  Step();
  FallbackAdsManager::Instance->ShowInterstitial(0, true, nullptr, nullptr, nullptr, nullptr);
  Step();
  auto ads = recorder->ToJson()["ads"];
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(ads[0]["format"], "rewarded");
  EXPECT_EQ(ads[1]["format"], "interstitial");
  // Nothing is ever ready yet.
  EXPECT_EQ(ads[0]["outcome"], "not shown");
}

// The report's store watch sits between the game and its saved data; it
// must keep everything the game wrote, and a bad file is still moved aside.
TEST(WatchedPrefsTest, KeepsWhatWasWrittenAcrossOpenings) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tramline-watched-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  engine::Debug::SetEcho(false);
  std::vector<std::string> seen;
  app::WatchedPrefsStore::SetObserver(
      [&seen](const std::string& key, const std::optional<PrefValue>&) { seen.push_back(key); });
  app::OpenWatchedPrefs(dir);
  PlayerPrefs::SetInt("coinsIndex", 250);
  PlayerPrefs::SetString("note", "kept");
  PlayerPrefs::DeleteKey("note");
  PlayerPrefs::UseStore(nullptr);
  app::OpenWatchedPrefs(dir);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 250);
  EXPECT_FALSE(PlayerPrefs::HasKey("note"));
  EXPECT_EQ(seen, (std::vector<std::string>{"coinsIndex", "note", "note"}));
  PlayerPrefs::UseStore(nullptr);

  std::ofstream(dir / "prefs.db", std::ios::trunc) << "not a database at all";
  app::OpenWatchedPrefs(dir);
  PlayerPrefs::SetInt("coinsIndex", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 5);
  PlayerPrefs::UseStore(nullptr);
  int movedAside = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("prefs.db.corrupt-") == 0) ++movedAside;
  EXPECT_EQ(movedAside, 1);
  app::WatchedPrefsStore::SetObserver(nullptr);
  engine::Debug::SetEcho(true);
  fs::remove_all(dir);
}

}  // namespace
