#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>

#include "economy/StoreManager.h"
#include "platform/engine/ui/Text.h"
#include "platform/store/RecordingReviewBackend.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

class StationsTest : public WorldGameTest {
 protected:
  // Boards everyone at the pick-up stop and waits until the tram runs again.
  int PickUpAll() {
    PassengerSystem* ps = stations();
    int fares = std::accumulate(ps->PassengerCash.begin(), ps->PassengerCash.end(), 0);
    ps->PickUpPassengers();
    Seconds(1.5 + 0.25 * double(ps->Passes.size()) + 2.3);
    return fares;
  }
  // The drop-off stop through to "OnLevelComplete" (4.5 s + 0.25 s per passenger).
  void DropOffAll() {
    stations()->DropOffPassengers();
    Seconds(5.0 + 0.25 * double(stations()->Passes.size()));
  }
  // What the win that follows the drop-off pays on top of the fares.
  static int LevelReward() { return PlayerPrefs::GetInt("LevelCompleteCoins", 500); }
};

TEST_F(StationsTest, FaresAddUpPerPassengerAndAreBankedOnceAtTheDropOff) {
  PlayerPrefs::SetInt("coinsIndex", 100);
  LoadLevel(1);
  PassengerSystem* ps = stations();
  ASSERT_GE(ps->Passes.size(), 2u);
  std::vector<int> fares = ps->PassengerCash;
  int sum = std::accumulate(fares.begin(), fares.end(), 0);
  ASSERT_GT(sum, 0);

  ps->PickUpPassengers();
  EXPECT_FALSE(follower()->follow);
  // The counter rises once per passenger, 0.25 s apart, after 1.5 s.
  Seconds(1.5 + 0.25 + 0.05);
  EXPECT_EQ(PlayerPrefs::GetInt("CashCollect", -1), fares[0]);
  Seconds(0.25);
  EXPECT_EQ(PlayerPrefs::GetInt("CashCollect", -1), fares[0] + fares[1]);
  EXPECT_EQ(ps->PassengerCount->color.a, 1.f) << "the fare shows while it rises";
  Seconds(0.25 * double(fares.size()) + 2.2);
  EXPECT_EQ(PlayerPrefs::GetInt("CashCollect", -1), sum);
  EXPECT_EQ(ps->PassengerCount->text, "+" + std::to_string(sum) + "$");
  EXPECT_EQ(ps->PassengerCash, fares) << "the fares themselves stay as the templates set them";
  EXPECT_TRUE(follower()->follow);
  EXPECT_EQ(follower()->followSpeed, 10.f);
  for (auto& p : ps->Passes) EXPECT_FALSE(p->activeSelf()) << "passengers ride inside the tram";
  EXPECT_EQ(ps->PassengerCount->color.a, 0.f) << "the fare stays up a moment after its last pop, then fades";

  // Passing the pick-up point again (a tram put back at the start) is no second stop.
  ps->PickUpPassengers();
  Seconds(4);
  EXPECT_TRUE(follower()->follow);
  EXPECT_EQ(std::count(analytics.begin(), analytics.end(), "level_1_station_point"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CashCollect", -1), sum);

  const int reward = LevelReward();
  DropOffAll();
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 100 + sum + reward);
  EXPECT_EQ(Count("OnLevelComplete"), 1);
  stations()->DropOffPassengers();
  Seconds(7);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 100 + sum + reward) << "banked once";
  EXPECT_EQ(Count("OnLevelComplete"), 1);
}

TEST_F(StationsTest, APenaltyCanTakeTheTotalBelowZeroButNeverTheBalance) {
  PlayerPrefs::SetInt("coinsIndex", 5);
  LoadLevel(1);
  int sum = PickUpAll();
  stations()->MinusCashFromCounter(sum + 40);
  EXPECT_EQ(PlayerPrefs::GetInt("CashCollect", 0), -40);
  Seconds(0.1);
  EXPECT_EQ(stations()->PassengerCount->text, "+-40$");
  EXPECT_EQ(stations()->PassengerMinusCount->text, "-" + std::to_string(sum + 40) + "$");
  Seconds(1.1);
  EXPECT_FALSE(stations()->PassengerMinusCount->gameObject()->activeSelf()) << "the indicator fades and hides";
  const int reward = LevelReward();
  DropOffAll();
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", -1), 0 + reward) << "the fares took the balance to 0, not below";
}

TEST_F(StationsTest, ALevelStartsWithNoFaresAndBanksThemWhateverTheCoinTextSays) {
  PlayerPrefs::SetInt("CashCollect", 77);  // left by the last level
  PlayerPrefs::SetInt("coinsIndex", 10);
  LoadLevel(1);
  EXPECT_FALSE(PlayerPrefs::HasKey("CashCollect"));
  // The in-level coin text still holds the text authored in the scene.
  auto* store = GameObject::Create("Store")->AddComponent<StoreManager>();
  auto* coinText = GameObject::Create("Coins Text")->AddComponent<Text>();
  coinText->SetText("COINS");
  store->GpCoinsText = coinText;
  int sum = PickUpAll();
  const int reward = LevelReward();
  DropOffAll();
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 10 + sum + reward);
  EXPECT_EQ(coinText->text, std::to_string(sum)) << "counted from 0 up to the fares";
}

TEST_F(StationsTest, WinningShownLevelsThreeAndEightAsksForTheStoreReview) {
  auto review = std::make_shared<platform::store::RecordingReviewBackend>();
  platform::store::ReviewBackend::Use(review);
  struct Case {
    int level;
    bool asks;
  };
  for (Case c : {Case{2, false}, Case{3, true}, Case{8, false}}) {
    SCOPED_TRACE(c.level);
    const int asked = review->requests;
    LoadLevel(c.level);
    PickUpAll();
    DropOffAll();
    Seconds(0.5);
    EXPECT_EQ(review->requests - asked, c.asks ? 1 : 0);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("InAppReview", 0), 1);
  EXPECT_EQ(std::count(analytics.begin(), analytics.end(), "In_App_Review_Showed"), 1);
  // A review already shown is never asked for again: level 8 asked nothing.
  PlayerPrefs::SetInt("InAppReview", 0);
  LoadLevel(8);
  PickUpAll();
  DropOffAll();
  Seconds(0.5);
  EXPECT_EQ(std::count(analytics.begin(), analytics.end(), "In_App_Review_Showed"), 2) << "shown level 8 asks too";
  platform::store::ReviewBackend::Use(nullptr);
}

TEST_F(StationsTest, SlowMotionEasesDownToHalfAndBackToOne) {
  LoadLevel(1);
  PassengerSystem* ps = stations();
  ps->StartSmoothSlowMotion();
  float lowest = 1, last = 1;
  bool rising = false, fellAfterRising = false;
  // The cap of 300 frames turns a slow motion that does not end into a failed check below instead
  // of a hang.
  for (int i = 0; i < 300 && ps->RunningSlowMotions() > 0; ++i) {
    Frames(1);
    float s = Time::timeScale;
    if (s > last + 1e-4f) rising = true;
    if (rising && s < last - 1e-4f) fellAfterRising = true;
    lowest = std::min(lowest, s);
    last = s;
  }
  EXPECT_EQ(ps->RunningSlowMotions(), 0);
  EXPECT_NEAR(lowest, 0.5f, 0.01f);
  EXPECT_FALSE(fellAfterRising) << "down once, then up once";
  EXPECT_EQ(Time::timeScale, 1.f);

  // A second hit during the first: both end, and time runs at 1.
  ps->StartSmoothSlowMotion();
  Seconds(0.4);
  ps->StartSmoothSlowMotion();
  // The second one runs beside the first rather than replacing it, so both must finish before the
  // scale is checked.
  EXPECT_EQ(ps->RunningSlowMotions(), 2);
  Seconds(5);
  EXPECT_EQ(ps->RunningSlowMotions(), 0);
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(StationsTest, StoppedSlowMotionNoLongerWritesTheTimeScale) {
  LoadLevel(1);
  PassengerSystem* ps = stations();
  ps->StartSmoothSlowMotion();
  Seconds(0.3);
  ps->StopSlowMotion();  // the pause does this, then sets 0
  Time::timeScale = 0;
  // A slow motion still running would overwrite the 0 during these frames.
  Frames(60);
  EXPECT_EQ(Time::timeScale, 0.f);
  EXPECT_EQ(ps->RunningSlowMotions(), 0);
}

}  // namespace

namespace {

// A save whose count of levels played sits at the top of the int range (a
// long player, or a damaged save): the drop-off still ends in the win, and
// the review check that follows it does not overflow the count.
TEST_F(StationsTest, ADropOffAtTheTopOfTheLevelCountStillWins) {
  for (int played : {INT_MAX, INT_MAX - 1, INT_MIN}) {
    SCOPED_TRACE(played);
    LoadLevel(1);
    PlayerPrefs::SetInt("LevelCompleteFailNo", played);
    const int before = Count("OnLevelComplete");
    PickUpAll();
    DropOffAll();
    EXPECT_EQ(Count("OnLevelComplete"), before + 1);
  }
}

}  // namespace
