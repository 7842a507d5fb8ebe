#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/GamePlay.h"
#include "flow/RateUs.h"
#include "flow/ScreensFixture.h"
#include "flow/UiManager.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/ui/BackButton.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"

using engine::PlayerPrefs;

namespace {

// The main menu's ways out of the game (rating, sharing, more games) and the
// fail panel's way home, pressed as a player presses them.
class MenuLinks : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    urls = platform::device::UrlOpener::UseFake();
    LoadScene(1);
    ui = UiManager::Instance.get();
    ASSERT_TRUE(ui && ui->rateUs && ui->mainMenu);
    rate = ui->rateUs->GetComponent<RateUs>();
    ASSERT_TRUE(rate);
  }
  void TearDown() override {
    platform::device::UrlOpener::SetBackend(nullptr);
    ScreensTest::TearDown();
  }
  int FilledStars() {
    int n = 0;
    for (auto& s : rate->starsBtn) n += s && s->activeSelf();
    return n;
  }
  TramTrackFollower* Follower() {
    auto* tram = TramPlayerManager::Instance->MainTramPlayer.get();
    return tram ? tram->GetComponent<TramTrackFollower>() : nullptr;
  }
  // Back on the main menu with its buttons in place, as before the pop-up.
  void ExpectBackOnTheMenu(const std::string& how) {
    EXPECT_FALSE(ui->rateUs->activeSelf()) << how;
    EXPECT_TRUE(ui->mainMenu->activeInHierarchy()) << how;
    EXPECT_TRUE(Named("Rate Us Button")->activeInHierarchy()) << how;
    if (Follower()) {
      EXPECT_TRUE(Follower()->follow) << how;
    }
  }

  std::shared_ptr<platform::device::RecordingUrlOpener> urls;
  UiManager* ui = nullptr;
  RateUs* rate = nullptr;
};

TEST_F(MenuLinks, EveryAnswerOfTheRatingPopUpIsThankedAndLeadsBackToTheMenu) {
  struct Case {
    int stars;
    bool toStore;
  };
  for (Case c : {Case{5, true}, Case{4, true}, Case{3, false}, Case{1, false}}) {
    SCOPED_TRACE(c.stars);
    Click("Rate Us Button");
    ASSERT_TRUE(ui->rateUs->activeInHierarchy());
    EXPECT_FALSE(ui->mainMenu->activeSelf());
    if (auto* f = Follower()) f->follow = false;
    size_t opened = urls->Opened().size();
    Click("Rate Star " + std::to_string(c.stars));
    EXPECT_EQ(PlayerPrefs::GetInt("stars", -1), c.stars);
    EXPECT_EQ(FilledStars(), c.stars);
    Click("Rate Button");
    EXPECT_TRUE(rate->Thanks->gameObject()->activeInHierarchy()) << "every rating gets a reaction";
    EXPECT_EQ(urls->Opened().size(), opened + (c.toStore ? 1 : 0));
    Click("Rate Button");  // pressed again while thanked: nothing more opens
    EXPECT_EQ(urls->Opened().size(), opened + (c.toStore ? 1 : 0));
    Seconds(0.8);
    EXPECT_FALSE(rate->Thanks->gameObject()->activeSelf());
    ExpectBackOnTheMenu("after " + std::to_string(c.stars) + " stars");
  }
}

TEST_F(MenuLinks, LaterAndTheBackKeyCloseThePopUpAndNoStarAsksForOne) {
  Click("Rate Us Button");
  Click("Rate Later Button");
  ExpectBackOnTheMenu("later");

  Click("Rate Us Button");
  ASSERT_TRUE(engine::BackButton::PressTopMost()) << "Esc has something to press on the pop-up";
  Frames(2);
  ExpectBackOnTheMenu("Esc");

  // No star chosen yet: RATE asks for one and the pop-up stays.
  PlayerPrefs::DeleteKey("stars");
  rate->stars(0);
  Click("Rate Us Button");
  size_t opened = urls->Opened().size();
  Click("Rate Button");
  Seconds(1);
  EXPECT_TRUE(ui->rateUs->activeInHierarchy());
  EXPECT_FALSE(rate->Thanks->gameObject()->activeSelf()) << "nothing to thank for";
  EXPECT_TRUE(Named("Rate Pick A Star")->activeInHierarchy());
  EXPECT_EQ(urls->Opened().size(), opened);
  Click("Rate Star 2");
  EXPECT_FALSE(Named("Rate Pick A Star")->activeSelf());
  Click("Rate Button");
  Seconds(0.8);
  ExpectBackOnTheMenu("two stars after none");
}

TEST_F(MenuLinks, ShareAndMoreGamesControlsAreOnTheMenu) {
  auto share = platform::device::ShareSheet::UseFake();
  Click("Share Button");
  ASSERT_EQ(share->Shared().size(), 1u);
  EXPECT_EQ(share->Shared()[0].subject, "Tramline");
  EXPECT_FALSE(share->Shared()[0].text.empty());
  EXPECT_TRUE(Named("Share Notice")->activeInHierarchy()) << "off the phone the player is told it was copied";
  platform::device::ShareSheet::UseReal();

  engine::Settings::Override("links.moreGames", "https://example.org/more-games");
  Click("More Games Button");
  ASSERT_FALSE(urls->Opened().empty());
  EXPECT_EQ(urls->Opened().back(), "https://example.org/more-games");
  engine::Settings::Reload();
}

TEST_F(MenuLinks, TheFailPanelGoesHomeToTheMainMenu) {
  engine::Ref<GamePlay> before = GamePlay::instance.get();
  ASSERT_TRUE(before);
  ui->mainMenu->SetActive(false);
  ui->LevelFailPanel->SetActive(true);
  Click("Fail Home Button");
  EXPECT_EQ(before->phase(), GamePlay::Phase::Leaving);
  EXPECT_TRUE(ui->mainMenu->activeSelf());
  for (int i = 0; i < 600 && before; ++i) Frames(1);
  ASSERT_FALSE(before) << "the game scene is loaded again";
  Frames(3);
  ASSERT_TRUE(GamePlay::instance && UiManager::Instance);
  EXPECT_TRUE(UiManager::Instance->mainMenu->activeInHierarchy());
  EXPECT_EQ(GamePlay::instance->phase(), GamePlay::Phase::MainMenu);
}

}  // namespace
