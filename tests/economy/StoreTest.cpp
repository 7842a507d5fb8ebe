#include "economy/StoreManager.h"
#include "flow/LevelManager.h"
#include "flow/ScreensFixture.h"
#include "flow/UiManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/time/Time.h"
#include "economy/PickUpAnim.h"

using engine::PlayerPrefs;

namespace {

class Store : public ScreensTest {
 protected:
  // Reads the current instance at each call, so it needs a loaded scene and must not be kept
  // across a reload.
  StoreManager* store() { return StoreManager::instance.get(); }
  engine::Text* Shown(const char* name) { return Get<engine::Text>(name); }
  // The win panel as the win flow opens it.
  void OpenWinPanel(bool bonus, int cash, int coins) {
    // The collected amounts and the bonus flag have to be in place before LevelCompleteCoins,
    // which works out the payment from them.
    PlayerPrefs::SetInt("CashCollect", cash);
    PlayerPrefs::SetInt("CoinsCollect", coins);
    LevelManager::Instance->_isLevelBonus = bonus;
    UiManager::Instance->mainMenu->SetActive(false);
    UiManager::Instance->LevelComplete->SetActive(true);
    store()->LevelCompleteCoins();
  }
};

TEST_F(Store, FirstRunStoresTheStartingRewardAndAnEmptyBalance) {
  LoadScene(1);
  // The default of -1 tells a missing key from a stored value; for the balance below, that
  // separates "never written" from 0.
  EXPECT_EQ(PlayerPrefs::GetInt("LevelCompleteCoins", -1), 500);
  EXPECT_TRUE(PlayerPrefs::HasKey("coinsIndex"));
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", -1), 0);
  EXPECT_EQ(Shown("Menu Coins Text")->text, "0");
}

// The level reward, what the win panel counts up to, and what a granted
// double reward adds on top.
TEST_F(Store, WinPanelPaysTheLevelRewardAndTheDoubleRewardOnce) {
  struct Case {
    const char* what;
    bool bonus;
    int cash, coins, levelIndex, completed;
    int paidAtPanel, earned, doubled, rewardAfter;
  } cases[] = {
      {"normal level", false, 30, 20, 2, 1, 500, 550, 550, 500},
      {"bonus level", true, 40, 60, 5, 3, 0, 100, 100, 500},
      {"reward grows", false, 0, 0, 5, 7, 650, 650, 650, 650},
      {"no growth off the step", false, 0, 0, 5, 8, 500, 500, 500, 500},
      {"no growth before level 4", false, 0, 0, 3, 4, 500, 500, 500, 500},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart(RemoteSwitches(false));
    PlayerPrefs::DeleteAll();
    const int start = 1000;
    PlayerPrefs::SetInt("coinsIndex", start);
    PlayerPrefs::SetInt("LevelIndex", c.levelIndex);
    PlayerPrefs::SetInt("LevelCompleteFailNo", c.completed);
    LoadScene(1);
    auto* ads = UseScriptedAds();
    OpenWinPanel(c.bonus, c.cash, c.coins);
    EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), start + c.paidAtPanel);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelCompleteCoins", 0), c.rewardAfter);
    Seconds(1.5);
    EXPECT_EQ(Shown("Level Complete Coins Text")->text, std::to_string(c.earned));
    Seconds(1.5);
    EXPECT_EQ(Shown("Win Coins Text")->text, std::to_string(start + c.paidAtPanel));

    Click("Double Reward Button");
    EXPECT_TRUE(LevelManager::Instance->AdWatchedIn2xReward);
    const std::string n = std::to_string(c.completed);
    EXPECT_TRUE(Logged("level_" + n + "_winpanel_2xreward_Click"));
    ASSERT_EQ(ads->rewarded.size(), 1u);
    ScriptedAds::Run(ads->rewarded[0].open);
    ScriptedAds::Run(ads->rewarded[0].reward);
    // A second grant of the same ad (or a second request) pays nothing more.
    ScriptedAds::Run(ads->rewarded[0].reward);
    ScriptedAds::Run(ads->rewarded[0].close);
    EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), start + c.paidAtPanel + c.doubled);
    EXPECT_FALSE(UiManager::Instance->DoubleRewardButton->interactable);
    EXPECT_EQ(Count("level_" + n + "_winpanel_2xreward_Received"), 2);
    EXPECT_TRUE(Logged("level_" + n + "_winpanel_2xreward_Showed"));
    Seconds(1.5);
    EXPECT_EQ(Shown("Win Coins Text")->text, std::to_string(start + c.paidAtPanel + c.doubled));
    EXPECT_EQ(Shown("Level Complete Coins Text")->text, std::to_string(c.earned + c.doubled))
        << "the coins earned show the doubled amount";
  }
}

TEST_F(Store, ADoubleRewardClosedOrFailedPaysNothing) {
  LoadScene(1);
  auto* ads = UseScriptedAds();
  OpenWinPanel(false, 0, 0);
  // Lets the counting finish, so that nothing but the ad callbacks could still move the balance.
  Seconds(3);
  int balance = PlayerPrefs::GetInt("coinsIndex", 0);
  Click("Double Reward Button");
  ASSERT_EQ(ads->rewarded.size(), 1u);
  // Closing and failing are both run on the same request, to show that neither pays nor uses up
  // the offer.
  ScriptedAds::Run(ads->rewarded[0].close);
  ScriptedAds::Run(ads->rewarded[0].fail);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), balance);
  EXPECT_TRUE(UiManager::Instance->DoubleRewardButton->interactable) << "the offer stays open";
  // LevelCompleteFailNo was not set in this test, so the events carry level 0.
  EXPECT_TRUE(Logged("level_0_winpanel_2xreward_Closed"));
  EXPECT_TRUE(Logged("level_0_winpanel_2xreward_Failed"));
}

TEST_F(Store, FreeCoinsArePaidOnlyWhenGrantedAndTheNextBackSkipsTheInterstitial) {
  // Turns the remote switch on; with it off no interstitial would appear on leaving, and the skip
  // below would prove nothing.
  Restart(RemoteSwitches(true));
  LoadScene(1);
  auto* ads = UseScriptedAds();
  Click("Store Button");
  ASSERT_TRUE(UiManager::Instance->StorePanel->activeInHierarchy());

  Click("Free Coins Button");
  ASSERT_EQ(ads->rewarded.size(), 1u);
  ScriptedAds::Run(ads->rewarded[0].open);
  ScriptedAds::Run(ads->rewarded[0].close);
  ScriptedAds::Run(ads->rewarded[0].fail);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 0) << "closing or failing pays nothing";
  // The reward arrives after close and fail here and must still pay, so payment depends on this
  // callback alone.
  ScriptedAds::Run(ads->rewarded[0].reward);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 1000);
  EXPECT_EQ(store()->totalCoins, 1000);
  EXPECT_EQ(Shown("Store Coins Text")->text, "1000");
  EXPECT_EQ(Shown("Menu Coins Text")->text, "1000");
  for (const char* e : {"store_free_coins_click", "store_free_coins_Showed", "store_free_coins_Closed",
                        "store_free_coins_Failed", "store_free_coins_Received"})
    EXPECT_EQ(Count(e), 1) << e;

  Click("Store Back Button");
  EXPECT_TRUE(ads->interstitials.empty()) << "no interstitial right after a free-coins ad";
  EXPECT_FALSE(UiManager::Instance->StorePanel->activeInHierarchy());

  // The skip covers one exit only: the second visit, without a free-coins ad, gets its
  // interstitial.
  Click("Store Button");
  Click("Store Back Button");
  ASSERT_EQ(ads->interstitials.size(), 1u);
  ScriptedAds::Run(ads->interstitials[0].open);
  ScriptedAds::Run(ads->interstitials[0].close);
  EXPECT_TRUE(Logged("Shop_Back_MainMenuInterstitial_Showed"));
  EXPECT_TRUE(Logged("Shop_Back_MainMenuInterstitial_Closed"));
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 1000);
}

// Switched off, or not readable (remote values not set up): no interstitial,
// and the store still closes.
TEST_F(Store, LeavingTheStoreWithTheSwitchOffOrUnreadableShowsNothing) {
  for (bool readable : {true, false}) {
    SCOPED_TRACE(readable ? "switch off" : "switch unreadable");
    // The first pass runs with the switches the fixture starts with; the second starts again with
    // no remote values at all.
    if (!readable) Restart({});
    LoadScene(1);
    auto* ads = UseScriptedAds();
    Click("Store Button");
    Click("Store Back Button");
    EXPECT_TRUE(ads->interstitials.empty());
    EXPECT_FALSE(UiManager::Instance->StorePanel->activeInHierarchy());
  }
}

TEST_F(Store, TheBalanceNeverGoesBelowZeroNorWraps) {
  LoadScene(1);
  // Loading the scene has already stored a balance and a ledger; clearing them lets the ledger
  // start at the value set next.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("coinsIndex", 100);
  EXPECT_EQ(StoreManager::AddCoins(-250, CoinCause::Penalty), 0);
  EXPECT_FALSE(StoreManager::SpendCoins(1, CoinCause::TramPurchase));
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("coinsIndex", 2147483000);
  // Only 647 of the 1000 coins fit below the largest int, and 647 is what the ledger must show as
  // credits.
  EXPECT_EQ(StoreManager::AddCoins(1000, CoinCause::FreeCoins), 2147483647);
  EXPECT_TRUE(StoreManager::SpendCoins(647, CoinCause::TramPurchase));
  EXPECT_EQ(StoreManager::Balance(), 2147483000);
  // Taking away a negative amount would add coins, so it has to be refused.
  EXPECT_FALSE(StoreManager::SpendCoins(-5, CoinCause::TramPurchase));
  // What the ledger holds is what was really added and taken.
  LedgerCheck c = CoinLedger::Check();
  EXPECT_TRUE(c.balanced) << c.detail;
  EXPECT_EQ(c.credits, 647);
  EXPECT_EQ(c.spends, 647);
}

// The burst after the count: coins in a ring, then all arriving at the
// counter, which ends on the stored balance.
TEST_F(Store, CoinBurstRingsFlyAndEndOnTheBalance) {
  PlayerPrefs::SetInt("LevelIndex", 2);
  PlayerPrefs::SetInt("LevelCompleteFailNo", 1);
  LoadScene(1);
  auto* burst = UiManager::Instance->LevelComplete->GetComponent<PickUpAnim>();
  ASSERT_NE(burst, nullptr);
  OpenWinPanel(false, 0, 0);
  // The ring is built while the balance counts: from 1.2 s, one coin every
  // 0.1 s, with the flights 1 s after it is complete.
  Seconds(1.9);
  // The five coins appear from 1.2 s to 1.6 s and the flights begin at about 2.6 s, so at 1.9 s
  // the ring is complete and still standing.
  ASSERT_EQ(burst->coins.size(), 5u);
  engine::Vector3 centre = burst->centerTransform->position();
  for (int i = 0; i < 5; ++i) {
    // Five coins at 72 degrees fill the circle: coin 0 lies straight to the right of the centre,
    // coin 1 at about 0.31 of the radius across and 0.95 up.
    float a = 72.f * float(i) * engine::Mathf::Deg2Rad;
    // The spin only turns the coins; their places stay on the ring.
    engine::Vector3 p = burst->coins[size_t(i)]->transform()->position();
    EXPECT_NEAR(p.x - centre.x, std::cos(a) * burst->radius, 0.5f) << "coin " << i;
    EXPECT_NEAR(p.y - centre.y, std::sin(a) * burst->radius, 0.5f) << "coin " << i;
  }
  // A scripted text that the arrivals must overwrite.
  Get<engine::Text>("Win Coins Text")->SetText("stale");
  // Taken before the flights, so sounds played earlier don't count.
  int flights = audio->PlayCount("coin_fly");
  Seconds(4);
  EXPECT_EQ(audio->PlayCount("coin_fly") - flights, 5) << "one sound per arrival";
  EXPECT_TRUE(burst->coins.empty());
  Frames(2);
  int left = 0;
  // Counts the objects whose name starts with "CoinFly", whatever follows it.
  for (auto* t : engine::FindObjectsOfType<engine::Transform>(true))
    if (t->gameObject()->name.rfind("CoinFly", 0) == 0) ++left;
  EXPECT_EQ(left, 0) << "every coin removes itself";
  EXPECT_EQ(Get<engine::Text>("Win Coins Text")->text, std::to_string(StoreManager::Balance()));
  // The burst is only for show: the balance is still the 500 paid when the panel opened.
  EXPECT_EQ(StoreManager::Balance(), 500);
}

}  // namespace
