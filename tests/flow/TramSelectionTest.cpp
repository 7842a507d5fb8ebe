#include <gtest/gtest.h>

#include "flow/TramCustomManager.h"
#include "flow/LevelManager.h"
#include "flow/TramScreensFixture.h"
#include "flow/TramSelection.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/RecordingAudioBackend.h"
#include "tram/CameraFollow.h"
#include "tram/TramTrackFollower.h"

using namespace engine;

namespace {

class TramSelectionTest : public TramScreensTest {
 protected:
  // A fresh game with 100 coins and its events recorded; the selection
  // browsed to tram 1 and its unlock-by-ad button tapped once.
  void AskForTram1ByAd() {
    LoadGame(100);
    RecordEvents();
    OpenSelection();
    Tap("Next Tram Button");
    // A failed ASSERT in a helper leaves the helper but not the test that called it, so callers
    // wrap this one in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(Tap("Unlock Tram 1 Button"));
    ASSERT_EQ(ads->requests.size(), 1u);
  }
};

TEST_F(TramSelectionTest, OpensOnTheChosenFirstTramWithOnlyTheControlsThatApply) {
  LoadGame();
  OpenSelection();
  ASSERT_TRUE(Shown("Tram Selection Panel"));
  GameObject* model = GamePlay::instance->_SelectionTram.get();
  ASSERT_TRUE(model) << "the display model stands on the stage";
  EXPECT_EQ(model->name, "Tram 1 Display(Clone)");
  EXPECT_NEAR(model->transform()->position().x, 565.f, 1e-3);
  EXPECT_FALSE(Shown("Previous Tram Button"));
  EXPECT_TRUE(Shown("Next Tram Button"));
  // Starts at 1 because tram 0 is owned from the start; indexes 1 to 4 are the ones for sale.
  for (int i = 1; i < 5; ++i) {
    EXPECT_FALSE(Shown("Buy Tram " + std::to_string(i) + " Button"));
    EXPECT_FALSE(Shown("Unlock Tram " + std::to_string(i) + " Button"));
  }
  EXPECT_FALSE(Shown("Select Tram Button")) << "tram 0 is already the chosen one";
  EXPECT_TRUE(Shown("Selected Text"));
  EXPECT_TRUE(Shown("Tram Custom Window")) << "tram 0 is owned, so its materials can be chosen";
  EXPECT_FALSE(Shown("Main Menu"));

  // One step right: tram 1 is not owned, so its buy and ad buttons show.
  ASSERT_TRUE(Tap("Next Tram Button"));
  EXPECT_EQ(SelectionManager::instance->tramSelectionIndex, 1);
  EXPECT_TRUE(Shown("Buy Tram 1 Button"));
  EXPECT_TRUE(Shown("Unlock Tram 1 Button"));
  EXPECT_FALSE(Shown("Buy Tram 2 Button"));
  EXPECT_FALSE(Shown("Select Tram Button"));
  EXPECT_FALSE(Shown("Selected Text"));
  EXPECT_FALSE(Shown("Tram Custom Window")) << "no materials for a tram not owned";
  EXPECT_TRUE(Shown("Previous Tram Button"));
  EXPECT_TRUE(Shown("Tram Info 1"));
  EXPECT_FALSE(Shown("Tram Info 0"));
  ASSERT_TRUE(GamePlay::instance->_SelectionTram);
  EXPECT_EQ(GamePlay::instance->_SelectionTram->name, "Tram 2 Display(Clone)");
  EXPECT_EQ(FindObjectsOfType<SelectionManager>().size(), 1u);
  int models = 0;
  // A replaced model can still be found while its destruction is pending, so such objects are left
  // out of the count.
  for (auto* t : FindObjectsOfType<Transform>(true))
    if (t->gameObject()->tag == "Tram" && !t->gameObject()->destroyPending()) ++models;
  EXPECT_EQ(models, 1) << "browsing leaves one display model on the stage";

  // To the last tram and no further.
  for (int i = 0; i < 6; ++i) Tap("Next Tram Button");
  // Browsing stood at 1, so three of the six taps reach 4 and the rest must change nothing. Their
  // results are ignored because the button is hidden by then.
  EXPECT_EQ(SelectionManager::instance->tramSelectionIndex, 4);
  EXPECT_FALSE(Shown("Next Tram Button"));
  // Calls the handler directly, past the hidden button, so the upper bound must hold in the
  // handler itself.
  SelectionManager::instance->RightButton();
  EXPECT_EQ(SelectionManager::instance->tramSelectionIndex, 4);
}

// A purchase spends exactly the price, once, and only when the balance holds it.
TEST_F(TramSelectionTest, BuyingWithCoinsSpendsThePriceOnceAndOnlyWithEnoughCoins) {
  struct Case {
    int balance;
    bool bought;
  };
  // The balances sit around the price of 500: 499 is one short and stays whole, 500 is exact and
  // leaves 0, 1200 leaves 700.
  for (Case c : {Case{499, false}, Case{500, true}, Case{1200, true}}) {
    SCOPED_TRACE(c.balance);
    // A new store for each case, otherwise the TramBuy2 written by the 500 case would make the
    // tram already owned in the 1200 case.
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    LoadGame(c.balance);
    OpenSelection();
    Tap("Next Tram Button");
    Tap("Next Tram Button");
    // The price is passed by hand, so this test does not depend on the prices in the content. The
    // tram bought is the one browsed to, index 2 after two taps.
    SelectionManager::instance->TramBuy(500);
    Frames(2);
    EXPECT_EQ(SelectionManager::IsTramOwned(2), c.bought);
    EXPECT_EQ(Coins(), c.bought ? c.balance - 500 : c.balance);
    EXPECT_EQ(Shown("Not Enough Coins"), !c.bought);
    EXPECT_EQ(Shown("Tram Unlock Panel"), c.bought);
    if (!c.bought) continue;
    EXPECT_EQ(PlayerPrefs::GetInt("TramBuy2", 0), 1);
    EXPECT_FALSE(Shown("Tram Selection Panel")) << "the unlock panel takes the screen";
    EXPECT_EQ(PlayerPrefs::GetInt("TramIndex", 0), 0) << "owning a tram does not choose it";
    // A second tap before the buttons refresh pays nothing more.
    SelectionManager::instance->TramBuy(500);
    // The 1200 case is the telling one: 700 coins would cover a second payment, so ownership has
    // to stop it. In the 500 case the balance is already 0.
    EXPECT_EQ(Coins(), c.balance - 500);
    // The unlock panel's control goes back to the screen and zooms the camera out.
    EXPECT_TRUE(Tap("Unlock Ok Button"));
    // Gives the zoom time to finish, since the field of view is compared with its end value and
    // not with one on the way.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(SelectionManager::instance->tramSelectionCam->fieldOfView, 55.f);
    EXPECT_TRUE(Shown("Select Tram Button")) << "owned now; choosing is the player's next step";
    EXPECT_FALSE(Shown("Buy Tram 2 Button"));
  }
}

TEST_F(TramSelectionTest, TheBuyButtonPaysTheTramsContentPriceAndOwnershipSurvivesAReload) {
  auto speaker = std::make_shared<RecordingAudioBackend>();
  // Installed before the game loads, so the purchase sound goes to the recorder and can be counted
  // by clip name.
  Audio::SetBackend(speaker);
  LoadGame(3000);
  OpenSelection();
  Tap("Next Tram Button");
  ASSERT_TRUE(Tap("Buy Tram 1 Button"));
  // The whole balance of 3000 is gone, which pins the price wired to the button for tram 1 at
  // 3000.
  EXPECT_EQ(Coins(), 0);
  ASSERT_TRUE(SelectionManager::IsTramOwned(1));
  EXPECT_EQ(speaker->PlayCount("unlock"), 1) << "the purchase sound";
  // The backend is shared by the whole process, so it is taken out as soon as the count has been
  // read.
  Audio::SetBackend(nullptr);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(SelectionManager::instance->tramSelectionCam->fieldOfView, 45.f) << "zoomed in on the new tram";

  // Loads the scene again without setting up a new balance or store, so ownership can come only
  // from what the purchase saved.
  LoadScene(1);
  OpenSelection();
  Tap("Next Tram Button");
  EXPECT_FALSE(Shown("Buy Tram 1 Button"));
  EXPECT_TRUE(Shown("Select Tram Button"));
}

// Prices rise so that the last trams take many levels of rewards.
TEST_F(TramSelectionTest, PricesRiseFromTramToTram) {
  LoadGame();
  // Reads the price from the button's own click wiring: the integer argument of its TramBuy call.
  // A button without that call gives -1, which fails the first comparison against 0 instead of
  // passing unnoticed.
  auto price = [](int tram) {
    auto* b = Named("Buy Tram " + std::to_string(tram) + " Button")->GetComponent<Button>();
    for (auto& c : b->onClick.calls)
      if (c.op == "TramBuy") return std::get<int>(c.arg.value());
    return -1;
  };
  int last = 0;
  for (int i = 1; i < 5; ++i) {
    EXPECT_GT(price(i), last);
    last = price(i);
  }
  // After the loop this is the price of tram 4, the dearest.
  EXPECT_GE(last, 10 * StoreManager::kStartingLevelReward);
}

TEST_F(TramSelectionTest, TheAdUnlocksOnlyWhenTheRewardIsGrantedAndOnlyOnce) {
  // Stops the test here if the helper failed, because the code below indexes the first request.
  ASSERT_NO_FATAL_FAILURE(AskForTram1ByAd());
  ads->CloseEarly(0);
  // Runs the failure callback by hand after the early close, so one request goes through both
  // endings without a reward.
  ScriptedRewardedAds::Run(ads->requests[0].onViewFail);
  Frames(2);
  EXPECT_FALSE(SelectionManager::IsTramOwned(1)) << "closed early or failed: nothing unlocked";
  const std::string unlock = "tram_selection_tram1_unlock_RVD_";
  EXPECT_EQ(Endings(unlock), (std::vector<std::string>{"click", "showed", "closed", "failed"}));

  ASSERT_TRUE(Tap("Unlock Tram 1 Button"));
  ASSERT_EQ(ads->requests.size(), 2u);
  // The player browses on while the reward is on its way: the tram asked for is the one unlocked.
  Tap("Next Tram Button");
  // Watching to the end grants the reward once; the line below grants it again for the same
  // request. The log must then hold a single "received" for it.
  ads->Watch(1);
  ScriptedRewardedAds::Run(ads->requests[1].onRewardGranted);
  Frames(2);
  EXPECT_TRUE(SelectionManager::IsTramOwned(1));
  EXPECT_FALSE(SelectionManager::IsTramOwned(2));
  EXPECT_EQ(Coins(), 100) << "an ad unlock costs no coins";
  EXPECT_TRUE(Shown("Tram Unlock Panel"));
  EXPECT_EQ(Endings(unlock),
            (std::vector<std::string>{"click", "showed", "closed", "failed", "click", "showed", "received", "closed"}))
      << "the second reward of one request is not logged again";
}

// An ad's callbacks may come after the screen that asked for the ad was
// unloaded: they log nothing then.
TEST_F(TramSelectionTest, AnAdAnsweringAfterTheScreenIsGoneLogsNothing) {
  ASSERT_NO_FATAL_FAILURE(AskForTram1ByAd());
  // A copy keeps the four callbacks callable whatever the scene load does to the list of requests.
  ScriptedRewardedAds::Request late = ads->requests[0];
  LoadScene(1);
  // Drops what was logged while asking for the ad, so anything found below comes from the late
  // callbacks.
  events.clear();
  for (const auto& c : {late.onViewSuccess, late.onViewFail, late.onRewardGranted, late.onAdClose})
    ScriptedRewardedAds::Run(c);
  Frames(2);
  EXPECT_EQ(Endings("tram_selection_tram1_unlock_RVD_"), std::vector<std::string>{});
  EXPECT_FALSE(SelectionManager::IsTramOwned(1));
}

TEST_F(TramSelectionTest, ChoosingATramPutsItOnTheTrackAndTheNextLevelSpawnsIt) {
  // Written before the game loads, so tram 3 is owned without a purchase and the test covers
  // choosing alone.
  PlayerPrefs::SetInt("TramBuy3", 1);
  LoadGame();
  OpenSelection();
  for (int i = 0; i < 3; ++i) Tap("Next Tram Button");
  ASSERT_TRUE(Tap("Select Tram Button"));
  EXPECT_EQ(PlayerPrefs::GetInt("TramIndex", 0), 3);
  GameObject* tram = PlayerTram();
  ASSERT_TRUE(tram);
  // Names count from 1 and indexes from 0, so the stored index 3 matches "Tram 4".
  EXPECT_EQ(tram->name, "Tram 4(Clone)");
  EXPECT_TRUE(tram->activeInHierarchy());
  EXPECT_NEAR(tram->transform()->position().z, 0.f, 0.5f) << "at the start of the track";
  EXPECT_TRUE(Shown("Main Menu"));
  EXPECT_FALSE(Shown("Tram Selection Panel"));
  EXPECT_FALSE(GamePlay::instance->_SelectionTram);
  ASSERT_TRUE(CameraFollow::instance && CameraFollow::instance->FollowCam);
  EXPECT_TRUE(CameraFollow::instance->FollowCam->gameObject()->activeInHierarchy());
  EXPECT_EQ(GamePlay::instance->phase(), GamePlay::Phase::MainMenu);
  int trams = 0;
  // Counts followers, which a tram on the track carries, and skips those already due for
  // destruction: swapping trams must not leave two.
  for (auto* t : FindObjectsOfType<TramTrackFollower>(true))
    if (!t->gameObject()->destroyPending()) ++trams;
  EXPECT_EQ(trams, 1) << "the old tram is gone";

  // The new scene has no memory of the tap, so the tram it spawns must come from the stored
  // TramIndex.
  LoadScene(1);
  ASSERT_TRUE(PlayerTram());
  EXPECT_EQ(PlayerTram()->name, "Tram 4(Clone)");
}

TEST_F(TramSelectionTest, ATramNotOwnedCannotBeChosen) {
  LoadGame();
  OpenSelection();
  Tap("Next Tram Button");
  // The button is hidden for a tram not owned, so its component is called directly; the refusal
  // must come from Select itself. Both the stored index and the tram on the track have to stay as
  // they were.
  Named("Select Tram Button")->GetComponent<TramSelection>()->Select();
  EXPECT_EQ(PlayerPrefs::GetInt("TramIndex", 0), 0);
  EXPECT_EQ(PlayerTram()->name, "Tram 1(Clone)");
}

TEST_F(TramSelectionTest, BackReturnsToTheMainMenuWithTheLevelAndTram) {
  LoadGame();
  OpenSelection();
  // Hidden, not destroyed: PlayerTram still finds it, and going back switches it on again.
  EXPECT_FALSE(PlayerTram()->activeSelf()) << "the tram waits hidden while the screen shows";
  ASSERT_TRUE(Tap("Selection Back Button"));
  EXPECT_TRUE(PlayerTram()->activeSelf());
  EXPECT_TRUE(Shown("Main Menu"));
  EXPECT_FALSE(Shown("Tram Stage"));
  EXPECT_FALSE(GamePlay::instance->_SelectionTram);
  EXPECT_EQ(GamePlay::instance->phase(), GamePlay::Phase::MainMenu);
}

}  // namespace
