#include "LocalAdsRun.h"

#include <algorithm>

namespace {

bool Has(const std::vector<std::string>& events, const std::string& name) {
  return std::find(events.begin(), events.end(), name) != events.end();
}

// The selection screen by hand: three free-coin ads pay for tram 1, tram 2
// is unlocked by a rewarded ad and chosen, and the built-in player wins
// level 1 with it.
TEST_F(LocalAdsRunTest, TheTramScriptBuysUnlocksAndChoosesATramThenPlaysWithIt) {
  app::AppOptions o;
  o.autoplay = true;
  int status = -1;
  auto report = Run(o, "trams.script", 1.0, status);
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(status, 0) << report["run"]["failure"];

  // The balance: +1000 three times, then exactly the price of tram 1 once;
  // the unlock by ad costs nothing.
  std::vector<int> changes;
  for (auto& c : report["coins"]["changes"]) changes.push_back(c["change"].get<int>());
  ASSERT_GE(changes.size(), 4u);
  EXPECT_EQ(std::vector<int>(changes.begin(), changes.begin() + 4), (std::vector<int>{1000, 1000, 1000, -3000}));
  EXPECT_EQ(report["coins"]["changes"][3]["balance"], 0);
  EXPECT_EQ(report["coins"]["changes"][3]["cause"], "tramPurchase");
  EXPECT_EQ(report["coins"]["changes"][3]["trigger"], "press UI/Tram Selection Panel/Selection Bottom/Buy Tram 1 Button");
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(report["coins"]["changes"][i]["cause"], "freeCoins");
  for (size_t i = 4; i < changes.size(); ++i) EXPECT_GT(changes[i], 0) << "only level earnings after the purchase";

  // Each ad was shown, rewarded and closed: three free coins, one unlock.
  ASSERT_EQ(report["ads"].size(), 4u);
  for (auto& a : report["ads"]) {
    EXPECT_EQ(a["format"], "rewarded");
    EXPECT_EQ(a["outcome"], "closed");
    EXPECT_TRUE(a["rewarded"].get<bool>());
  }

  const auto& prefs = report["prefs"];
  EXPECT_EQ(prefs["TramBuy1"], 1);
  EXPECT_EQ(prefs["TramBuy2"], 1);
  EXPECT_FALSE(prefs.contains("TramBuy3"));
  EXPECT_EQ(prefs["TramIndex"], 2);
  ASSERT_EQ(report["levels"].size(), 1u);
  EXPECT_EQ(report["levels"][0]["outcome"], "won");
  EXPECT_EQ(report["levels"][0]["tram"], 2) << "the level was played with the chosen tram";
  EXPECT_EQ(report["levels"][0]["tramTemplate"], "TRAMS/Tram_2");

  auto outbox = Outbox();
  for (const char* e : {"tram_selection_tram2_unlock_RVD_click", "tram_selection_tram2_unlock_RVD_showed",
                        "tram_selection_tram2_unlock_RVD_received", "tram_selection_tram2_unlock_RVD_closed"})
    EXPECT_EQ(Count(outbox, e), 1) << e;
  EXPECT_EQ(Count(outbox, "store_free_coins_Received"), 3);
  EXPECT_TRUE(Has(outbox, "level_1_win"));
}

// Revive, shield, double reward and skip, each paid for by a rewarded ad.
TEST_F(LocalAdsRunTest, EveryRewardedControlPaysItsRewardAtFullFill) {
  int status = -1;
  auto report = Run({}, "ads-rewarded.script", 1.0, status);
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(status, 0) << report["run"]["failure"];

  // Level 1 failed on the car, was revived and then won; level 2 was skipped.
  const auto& levels = report["levels"];
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0]["outcome"], "won");
  EXPECT_EQ(levels[1]["outcome"], "failed");
  EXPECT_EQ(levels[2]["template"], "LEVEL/Level 3");
  EXPECT_EQ(report["prefs"]["LevelIndex"], 3);

  ASSERT_EQ(report["ads"].size(), 4u) << report["ads"];
  for (auto& a : report["ads"]) {
    EXPECT_EQ(a["outcome"], "closed") << a;
    EXPECT_TRUE(a["rewarded"].get<bool>()) << a;
  }

  // The double reward paid the level's earnings once more.
  const auto& winCoins = levels[0]["coins"];
  ASSERT_GE(winCoins.size(), 2u);
  const auto& doubled = winCoins[winCoins.size() - 1];
  EXPECT_EQ(doubled["cause"], "doubleReward") << doubled;
  EXPECT_EQ(doubled["trigger"].get<std::string>().rfind("level_1_winpanel_2xreward_Received", 0), 0u) << doubled;
  EXPECT_EQ(doubled["change"].get<int>() * 2, doubled["balance"].get<int>() - levels[0]["coinsStart"].get<int>());

  // Each control's events, in the order the ad gave them, and no failure.
  auto outbox = Outbox();
  const std::vector<std::vector<std::string>> flows = {
      {"save_me_click", "save_me_Showed", "save_me_Received", "save_me_Closed"},
      {"gameplay_shield_RVD_click", "gameplay_shield_RVD_Showed", "gameplay_shield_RVD_Received",
       "gameplay_shield_RVD_Closed"},
      {"level_1_winpanel_2xreward_Click", "level_1_winpanel_2xreward_Showed", "level_1_winpanel_2xreward_Received",
       "level_1_winpanel_2xreward_Closed"},
      {"skip_level_2_click", "SkipLevel2_Showed", "SkipLevel3_Received"},
  };
  for (const auto& flow : flows) {
    auto at = outbox.begin();
    for (const auto& e : flow) {
      at = std::find(at, outbox.end(), e);
      EXPECT_NE(at, outbox.end()) << e << " (in order after the one before)";
    }
  }
  for (auto& e : outbox) EXPECT_EQ(e.find("_Failed"), std::string::npos) << e;
  EXPECT_EQ(Names(report["analyticsEvents"]), outbox) << "the report and the outbox hold the same events";
}

// No ad to be had: nothing fills (the contract then runs no callback at all),
// or every ad fills and then fails to show (the callers' "_Failed" events).
// Either way each control gives nothing and the game goes on. One session per
// test: a second game session in one process does not start clean yet.
void ExpectNothingGiven(const nlohmann::json& report, int status, const std::vector<std::string>& outbox,
                        bool showsFail) {
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(status, 0) << report["run"]["failure"];
  ASSERT_EQ(report["ads"].size(), 4u) << report["ads"];
  for (auto& a : report["ads"]) {
    EXPECT_EQ(a["outcome"], showsFail ? "failed" : "not shown") << a;
    EXPECT_EQ(a.value("reason", ""), showsFail ? "" : "no ad ready") << a;
    EXPECT_FALSE(a["rewarded"].get<bool>()) << a;
  }
  // No revive, no skip: level 2 failed and stays the level to play; the
  // only coins are the levels' own.
  const auto& levels = report["levels"];
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0]["outcome"], "won");
  EXPECT_EQ(levels[1]["outcome"], "failed");
  EXPECT_EQ(report["prefs"]["LevelIndex"], 2);
  for (auto& change : report["coins"]["changes"])
    EXPECT_EQ(change["trigger"].get<std::string>().find("Received"), std::string::npos) << change;

  const char* clicks[] = {"level_1_winpanel_2xreward_Click", "gameplay_shield_RVD_click", "save_me_click",
                          "skip_level_2_click"};
  const char* failed[] = {"level_1_winpanel_2xreward_Failed", "gameplay_shield_RVD_Failed", "save_me_Failed",
                          "SkipLevel2_Failed"};
  for (const char* e : clicks) EXPECT_EQ(LocalAdsRunTest::Count(outbox, e), 1) << e;
  for (const char* e : failed) EXPECT_EQ(LocalAdsRunTest::Count(outbox, e), showsFail ? 1 : 0) << e;
  for (auto& e : outbox) EXPECT_EQ(e.find("_Received"), std::string::npos) << e;
}

TEST_F(LocalAdsRunTest, RewardedControlsGiveNothingWithoutFill) {
  int status = -1;
  auto report = Run({}, "ads-refused.script", 0.0, status);
  ExpectNothingGiven(report, status, Outbox(), false);
}

TEST_F(LocalAdsRunTest, RewardedControlsGiveNothingWhenEveryShowFails) {
  for (int i = 0; i < 12; ++i) platform::ads::HouseAdScript::NextShowFails("the creative did not render");
  int status = -1;
  auto report = Run({}, "ads-refused.script", 1.0, status);
  ExpectNothingGiven(report, status, Outbox(), true);
}

}  // namespace
