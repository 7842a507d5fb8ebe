#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/FallbackAdsManager.h"
#include "app/RunRecorder.h"
#include "app/WatchedPrefsStore.h"
#include "platform/ads_sdk/AdOverlay.h"
#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/ads_sdk/AdsFrameSystem.h"
#include "platform/engine/prefs/PlayerPrefs.h"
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
    // A win moves the progress on; every case plays the first level.
    PlayerPrefs::SetInt("LevelIndex", 1);
    PlayerPrefs::SetInt("LevelCompleteFailNo", 0);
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
  // Nothing is ever ready yet: no ad comes.
  Step(11 * 60);
  auto ads = recorder->ToJson()["ads"];
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(ads[0]["format"], "rewarded");
  EXPECT_EQ(ads[1]["format"], "interstitial");
  EXPECT_EQ(ads[0]["outcome"], "not shown");
  EXPECT_EQ(ads[1]["outcome"], "not shown");

  // An ad the SDK puts up by itself, long after, is listed on its own, with its reward.
  // The SDK's frame step counts the ad down, as once the SDK has started.
  world->GetSystem<platform::ads::AdsFrameSystem>();
  platform::ads::AdOverlayRules rules;
  rules.rewarded = true;
  rules.countdownSeconds = 1;
  platform::ads::AdOverlayHost::Show(std::make_shared<platform::ads::AdOverlay>(
      platform::ads::AdFormat::RewardedInterstitial, platform::ads::Promotion{"Tram day", "#ffaa00", ""}, rules,
      platform::ads::AdOverlayHooks{}));
  Step(90);
  platform::ads::AdOverlayHost::CloseAll();
  Step();
  ads = recorder->ToJson()["ads"];
  ASSERT_EQ(ads.size(), 3u);
  EXPECT_EQ(ads[2]["format"], platform::ads::SettingsKey(platform::ads::AdFormat::RewardedInterstitial));
  EXPECT_EQ(ads[2]["asked"], false);
  EXPECT_EQ(ads[2]["outcome"], "closed");
  EXPECT_EQ(ads[2]["rewarded"], true);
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
