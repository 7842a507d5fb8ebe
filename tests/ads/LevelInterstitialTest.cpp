#include "AdsFixture.h"
#include "flow/LevelManager.h"
#include "platform/analytics_sdk/RemoteConfig.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/ui/Button.h"
#include "services/CustomQualitySettings.h"

namespace {

using platform::analytics::RemoteConfig;

// The level interstitials of the game scene against the house network, with
// the remote switches and lists set per case.
class LevelInterstitialTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    platform::analytics::Script::FailFetches("offline collector");  // the local defaults stand
    StartAds();
    ASSERT_TRUE(Until([&] { return Ads()->IsInterstitialAvailable(-1); }));
    levels = LevelManager::Instance.get();
    ASSERT_TRUE(levels);
  }
  void Remote(std::map<std::string, platform::analytics::ConfigDefault> values) {
    values["AllAds"] = true;
    values["InterstitalTimer"] = int64_t(30);
    RemoteConfig::DefaultInstance()->SetDefaults(values);
    AdManager::InterstitialTimerAdShouldShow = true;  // the facade's own gap is not under test
  }
  void GapOver(bool over) { CustomQualitySettings::instance->IsIntersitalAdTimerDeactive = over; }
  // Runs an operation and says whether an interstitial came on screen; a
  // shown one is watched and closed.
  bool Shows(void (LevelManager::*op)()) {
    (levels->*op)();
    bool shown = Until([&] { return OnScreen() != nullptr; }, 150);
    if (shown) WatchAndClose();
    return shown;
  }
  LevelManager* levels = nullptr;
};

TEST_F(LevelInterstitialTest, EachInterstitialFollowsItsSwitchItsListAndTheGap) {
  using Op = void (LevelManager::*)();
  struct Case {
    const char* what;
    Op op;
    const char* key;
    bool on;
    std::string list;
    int level;
    bool gapOver;
    bool shown;
  };
  const Op win = &LevelManager::DiplayNextLevelInterstitialAd;
  const Op fail = &LevelManager::DiplayLevelFailInterstitialAd;
  const Op pause = &LevelManager::DiplayLevelPauseInterstitialAd;
  const Case cases[] = {
      {"win, listed level", win, "LevelWinAd", true, "5;12", 5, true, false},
      {"win, other level", win, "LevelWinAd", true, "5;12", 6, true, true},
      {"win, inside the gap", win, "LevelWinAd", true, "5;12", 6, false, false},
      {"win, switched off", win, "LevelWinAd", false, "0", 6, true, false},
      {"fail, switched on", fail, "LevelFailAd", true, "1", 3, true, true},
      {"fail, listed", fail, "LevelFailAd", true, "1;3", 3, true, false},
      {"fail, switched off", fail, "LevelFailAd", false, "0", 3, true, false},
      {"pause, on with an empty list", pause, "LevelPauseAd", true, "", 4, true, true},
      {"pause, empty pieces skipped", pause, "LevelPauseAd", true, ";4;", 4, true, false},
      {"pause, off", pause, "LevelPauseAd", false, "0", 4, true, false},
      {"pause, a list that is not numbers excludes nothing", pause, "LevelPauseAd", true, "x;4", 4, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Remote({{c.key, c.on}, {std::string(c.key) + "Exclude", c.list}});
    levels->SetCurrentLevelIndex(c.level);
    GapOver(c.gapOver);
    ASSERT_TRUE(Until([&] { return Ads()->IsInterstitialAvailable(-1); }));
    EXPECT_EQ(Shows(c.op), c.shown);
    if (c.shown) {
      EXPECT_FALSE(CustomQualitySettings::instance->IsIntersitalAdTimerDeactive) << "the gap starts again";
    }
  }
  EXPECT_EQ(Count("LevelWin_Interstitial_Showed"), 1);
  EXPECT_EQ(Count("LevelFail_Interstitial_Showed"), 1);
  EXPECT_EQ(Count("LevelPause_Interstitial_Showed"), 2);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "\"LevelPauseAdExclude\" is not a list of level numbers"));
}

TEST_F(LevelInterstitialTest, TheDoubleRewardSkipsTheNextInterstitialOnce) {
  Remote({{"LevelWinAd", true}, {"LevelWinAdExclude", std::string("0")}});
  GapOver(true);
  levels->AdWatchedIn2xReward = true;
  EXPECT_FALSE(Shows(&LevelManager::DiplayNextLevelInterstitialAd));
  EXPECT_FALSE(levels->AdWatchedIn2xReward);
  GapOver(true);
  EXPECT_TRUE(Shows(&LevelManager::DiplayNextLevelInterstitialAd));
}

// Next and Retry ask for their interstitial and reload the game scene in the
// same click, so the ad comes up over the new scene. What the request's
// callbacks do outlives the scene (the analytics event, the gap timer) and
// must still happen.
TEST_F(LevelInterstitialTest, TheInterstitialOfNextOrRetryIsCountedAfterTheSceneReload) {
  struct Case {
    const char* button;
    const char* key;
    const char* event;
  };
  const Case cases[] = {
      {"Next Button", "LevelWinAd", "LevelWin_Interstitial_Showed"},
      {"Retry Button", "LevelFailAd", "LevelFail_Interstitial_Showed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Remote({{c.key, true}, {std::string(c.key) + "Exclude", std::string("0")}});
    ASSERT_TRUE(Until([&] { return Ads()->IsInterstitialAvailable(-1); }));
    GapOver(true);
    engine::Button* button = nullptr;
    for (auto* b : engine::FindObjectsOfType<engine::Button>(true))
      if (b->gameObject()->name == c.button) button = b;
    ASSERT_TRUE(button);
    LevelManager* before = LevelManager::Instance.get();
    button->onClick.Invoke();
    ASSERT_TRUE(Until([&] { return OnScreen() != nullptr; }, 300));
    ASSERT_TRUE(Until([&] { return LevelManager::Instance && LevelManager::Instance.get() != before; }, 600))
        << "the click reloads the game scene";
    WatchAndClose();
    Pump(4);
    EXPECT_EQ(Count(c.event), 1);
    EXPECT_FALSE(CustomQualitySettings::instance->IsIntersitalAdTimerDeactive) << "the gap starts again";
    levels = LevelManager::Instance.get();
  }
}

// Remote configuration unreadable (its service never came up): no ad and
// no abort, whatever the switches would say.
TEST_F(LevelInterstitialTest, UnreadableRemoteValuesShowNothing) {
  auto* main = Vantoro::Firebase::FirebaseManager::Main.get();
  Vantoro::Firebase::FirebaseManager::Main = nullptr;
  GapOver(true);
  EXPECT_FALSE(Shows(&LevelManager::DiplayLevelPauseInterstitialAd));
  Vantoro::Firebase::FirebaseManager::Main = main;
}

TEST(LevelAdTier, ShownLevelsMapToTheirUnitTier) {
  const std::pair<int, int> cases[] = {{1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {20, 3}, {21, 4}, {99, 4}};
  for (auto [level, tier] : cases) EXPECT_EQ(LevelManager::AdIndexForLevel(level), tier) << level;
}

}  // namespace
