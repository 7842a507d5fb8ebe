/*
 * Checks the offer to try another tram, from the first drive that opens it to the ad that grants
 * the loan. A test stores a level and a chosen tram, loads the scene, then calls FirstDrive, which
 * either starts play or puts the game in the offer phase. From there the player declines, fails to
 * earn the reward or earns it, and the tram on the track shows the outcome. A loan changes the
 * running scene but not the stored TramIndex, so loading the scene again undoes it.
 */
#include <gtest/gtest.h>

#include <set>

#include "flow/LevelManager.h"
#include "flow/TramScreensFixture.h"
#include "flow/TryTramManager.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/render/RenderSettings.h"
#include "services/GameEventsManager.h"
#include "tram/TramTrackFollower.h"

using namespace engine;

namespace {

class TryTramTest : public TramScreensTest {
 protected:
  // Loads the game scene on shown level `level`.
  void LoadLevel(int level, int tram = 0) {
    // The stored number is one behind the shown level: level 3 is stored as 2. Both values must be
    // written before LoadGame, since the scene is built from them.
    PlayerPrefs::SetInt("LevelCompleteFailNo", level - 1);
    PlayerPrefs::SetInt("TramIndex", tram);
    LoadGame();
  }
  TryTramManager* Offer() { return TryTramManager::instance.get(); }
  // What the player tram's first drive does.
  void FirstDrive() {
    GamePlay::instance->GameStarted();
    Frames(2);
  }
  static bool Driving() {
    // A missing tram or follower counts as not driving, so callers get false and not a null
    // access.
    auto* f = PlayerTram() ? PlayerTram()->GetComponent<TramTrackFollower>() : nullptr;
    return f && f->follow;
  }
};

TEST_F(TryTramTest, TheOfferComesExactlyOnItsLevels) {
  for (int level : {1, 2, 3, 4, 5, 6, 7, 8, 11, 19, 20}) {
    SCOPED_TRACE(level);
    // A new store for each level, so nothing saved on one level can bring or hold back the offer
    // on the next.
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    LoadLevel(level);
    FirstDrive();
    // The list also holds neighbours such as 2, 4, 6, 8 and 20, so an offer that comes one level
    // early or late fails.
    bool offer = level == 3 || level == 7 || level == 11 || level == 19;
    EXPECT_EQ(Shown("Try Tram Panel"), offer);
    EXPECT_EQ(GamePlay::instance->phase(), offer ? GamePlay::Phase::TryTramOffer : GamePlay::Phase::Play);
    EXPECT_EQ(Driving(), !offer) << "play waits while the offer shows";
    if (!offer) continue;
    ASSERT_TRUE(Offer()->_popUpTramObj);
    EXPECT_NE(Offer()->tramIndex, 0) << "never the tram already chosen";
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_FALSE(Shown("Main Menu"));
    EXPECT_TRUE(Shown("Try Camera"));
  }
}

TEST_F(TryTramTest, TheOfferedTramIsDrawnEvenlyFromTheOthers) {
  // A fixed seed makes the 400 draws the same on every run, so the spread check cannot fail by
  // chance.
  Random::InitState(7);
  LoadLevel(3, 2);
  std::map<int, int> seen;
  for (int i = 0; i < 400; ++i) {
    Offer()->InitTramOnPopUp();
    ++seen[Offer()->tramIndex];
  }
  Frames(1);
  EXPECT_EQ(seen.count(2), 0u);
  ASSERT_EQ(seen.size(), 4u);
  // Four trams share 400 draws, about 100 each. The standard deviation is near 8.7, so a margin of
  // 35 is about four of them.
  for (auto [tram, n] : seen) EXPECT_NEAR(n, 100, 35) << "tram " << tram;
}

TEST_F(TryTramTest, LaterStartsTheLevelWithTheChosenTram) {
  LoadLevel(7, 1);
  PlayerPrefs::SetInt("TramBuy1", 1);
  FirstDrive();
  // Kept as a pointer so that the comparison below proves the same object drives on, not a new
  // tram of the same kind.
  GameObject* own = PlayerTram();
  ASSERT_TRUE(Tap("Try Later Button"));
  EXPECT_FALSE(Shown("Try Tram Panel"));
  EXPECT_FALSE(Shown("Try Camera"));
  EXPECT_FALSE(Offer()->_popUpTramObj);
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(PlayerTram(), own);
  EXPECT_TRUE(Driving());
  EXPECT_EQ(GamePlay::instance->phase(), GamePlay::Phase::Play);
  EXPECT_TRUE(Shown("Try Tram Offer Button")) << "the trial stays on offer from the in-game button";
  EXPECT_TRUE(ads->requests.empty());
}

TEST_F(TryTramTest, AGrantedTrialLendsTheTramForThisLevelOnly) {
  LoadLevel(3);
  RecordEvents();
  FirstDrive();
  // The offered tram is drawn at random, so the event prefix and the expected tram name are built
  // from this index and not written out.
  int offered = Offer()->tramIndex;
  const std::string trial = "try_tram" + std::to_string(offered) + "_unlock_RVD_";
  ASSERT_TRUE(Tap("Try Tram Ad Button"));
  ASSERT_EQ(ads->requests.size(), 1u);
  ads->CloseEarly(0);
  ScriptedRewardedAds::Run(ads->requests[0].onViewFail);
  Frames(2);
  EXPECT_TRUE(Shown("Try Tram Panel")) << "no reward: the offer stays open";
  EXPECT_FALSE(Offer()->IsTryTramGranted);
  EXPECT_EQ(Endings(trial), (std::vector<std::string>{"click", "showed", "closed", "failed"}));

  ASSERT_TRUE(Tap("Try Tram Ad Button"));
  ads->Watch(1);
  // Grants the same request a second time, after Watch has already delivered its reward.
  ScriptedRewardedAds::Run(ads->requests[1].onRewardGranted);
  Frames(2);
  EXPECT_TRUE(Offer()->IsTryTramGranted);
  EXPECT_FALSE(Shown("Try Tram Panel"));
  EXPECT_EQ(Endings(trial),
            (std::vector<std::string>{"click", "showed", "closed", "failed", "click", "showed", "received", "closed"}))
      << "the second reward of one request lends nothing more";
  ASSERT_TRUE(PlayerTram());
  EXPECT_EQ(PlayerTram()->name, "Tram " + std::to_string(offered + 1) + "(Clone)");
  // The default of -1 tells a missing key apart from the stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt("TramIndex", -1), 0) << "a trial is never stored";
  int trams = 0;
  for (auto* t : FindObjectsOfType<TramTrackFollower>(true))
    if (!t->gameObject()->destroyPending()) ++trams;
  EXPECT_EQ(trams, 1);

  // The lent tram's own first drive goes straight to play.
  FirstDrive();
  // Level 3 is still being played, so a drive that ignored the granted trial would open the offer
  // again.
  EXPECT_FALSE(Shown("Try Tram Panel"));
  EXPECT_EQ(GamePlay::instance->phase(), GamePlay::Phase::Play);

  // Retrying the level brings back the player's own tram, and the offer again.
  LoadScene(1);
  EXPECT_EQ(PlayerTram()->name, "Tram 1(Clone)");
  FirstDrive();
  EXPECT_TRUE(Shown("Try Tram Panel"));
}

// The passengers ride in the player's tram from the pick-up on, so the
// in-game trial is withdrawn there, and a reward arriving later lends nothing.
TEST_F(TryTramTest, TheInGameTrialEndsAtThePickUp) {
  LoadLevel(3);
  FirstDrive();
  ASSERT_TRUE(Tap("Try Later Button"));
  ASSERT_TRUE(Tap("Try Tram Offer Button"));
  ASSERT_EQ(ads->requests.size(), 1u);
  GameObject* own = PlayerTram();
  // The event is sent by hand instead of driving to the stop. It must come after the ad was asked
  // for and before the reward, as that order is what the test is about.
  Vantoro::BroadcastSystem::GameEventsManager::Trigger("OnPassengerPick");
  Frames(2);
  // The flag is expected to be true once the pick-up has ended the trial, so it must not be read
  // as an offer still open.
  EXPECT_TRUE(Offer()->IsTryTramButtonActive);
  ads->Watch(0);
  Frames(2);
  EXPECT_FALSE(Offer()->IsTryTramGranted);
  EXPECT_EQ(PlayerTram(), own);
  // Calls the button's handler directly, so a hidden button alone is not enough: the handler must
  // refuse too.
  Offer()->TryTramAdbtnGameplay();
  EXPECT_EQ(ads->requests.size(), 1u) << "no request once the button is withdrawn";
}

TEST_F(TryTramTest, TheInGameTrialBeforeThePickUpLendsTheTram) {
  LoadLevel(3);
  FirstDrive();
  ASSERT_TRUE(Tap("Try Later Button"));
  ASSERT_TRUE(Tap("Try Tram Offer Button"));
  // The same steps as in the test above but with no pick-up before the reward, so here the loan
  // goes through.
  ads->Watch(0);
  Frames(2);
  EXPECT_TRUE(Offer()->IsTryTramGranted);
  EXPECT_EQ(PlayerTram()->name, "Tram " + std::to_string(Offer()->tramIndex + 1) + "(Clone)");
  EXPECT_FALSE(Shown("Try Tram Offer Button"));
}

}  // namespace
