#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "flow/LoadingBar.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/ui/Text.h"
#include "services/BackGroundMusic.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/time/Time.h"
#include "services/FirebaseManager.h"
#include "ads/AdsFixture.h"

using Vantoro::Firebase::FirebaseManager;

namespace {

// The first scene as it starts the app: its bar, the privacy panel and the
// hand-over to the game scene. The ads layer of the scene runs against the
// house network on the SDK's thread; every frame waits for that thread to be
// idle, so an ad answer lands in the same frame however slow the machine.
class LoadingScreenTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    FirebaseManager::SetEventObserver([this](const std::string& e) { events.push_back(e); });
    engine::Time::timeScale = 1;
    LoadScene(0, 1);
    bar = engine::GameObject::Find("Loading Canvas")->GetComponent<LoadingBar>();
    ASSERT_TRUE(bar && bar->fill && bar->privacyPolicy);
  }
  void TearDown() override {
    FirebaseManager::SetEventObserver(nullptr);
    AdsTest::TearDown();
    engine::Time::timeScale = 1;
  }
  bool InGame() const { return engine::SceneManager::GetActiveScene().buildIndex == 1; }
  // Game-time seconds until the game scene is on, at most `limit`.
  double SecondsUntilGame(double limit) {
    double t = 0;
    while (!InGame() && t < limit) {
      Pump(1);
      t += 1.0 / 60.0;
    }
    return t;
  }
  void Seconds(double s) { Pump(int(s * 60 + 0.5)); }
  int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }

  LoadingBar* bar = nullptr;
  std::vector<std::string> events;
};

TEST_F(LoadingScreenTest, WithoutThePanelTheBarFillsAndTheGameFollowsTheWait) {
  ASSERT_FALSE(bar->PolicyShowing()) << "the scene starts without the panel";
  const float loading = bar->loadingTime;
  // The bar tracks the whole wait: it fills over the 10 s before the game comes.
  EXPECT_FLOAT_EQ(loading, LoadingBar::kHoldSeconds);
  Seconds(0.1 + loading / 2);
  EXPECT_NEAR(bar->fill->fillAmount(), 0.5f, 0.03f);
  Seconds(loading / 2 - 0.2);
  EXPECT_GT(bar->fill->fillAmount(), 0.97f);
  EXPECT_LT(bar->fill->fillAmount(), 1.0f) << "the last value stays just under full";
  EXPECT_FALSE(InGame());
  // 0.1 s, then the 10 s wait, then the load: never before 10.1 s.
  double rest = SecondsUntilGame(30);
  double total = 0.1 + loading - 0.1 + rest;
  EXPECT_GE(total, 10.1);
  EXPECT_LT(total, 10.6);
  EXPECT_EQ(Count("firstscene_loading_completion"), 1);
}

TEST_F(LoadingScreenTest, TheBarAndTheGameWaitForThePolicyToBeAccepted) {
  bar->privacyPolicy->SetActive(true);
  Seconds(30);
  EXPECT_EQ(bar->filledTime(), 0.f) << "the bar stands still while the panel is up";
  EXPECT_EQ(bar->fill->fillAmount(), 0.f);
  EXPECT_FALSE(InGame());
  EXPECT_EQ(Count("firstscene_loading_completion"), 0);
  bar->AcceptPolicy();
  EXPECT_EQ(Count("privacy_policy_accepted"), 1);
  EXPECT_FALSE(bar->PolicyShowing());
  // The 10 s wait ran behind the panel: the game comes as soon as the load is ready.
  EXPECT_LT(SecondsUntilGame(5), 1.0);
  EXPECT_TRUE(InGame());
}

TEST_F(LoadingScreenTest, ThePolicyLinkOpensThePageAndRewardedAdsAreCountedForTheRun) {
  auto opener = std::make_shared<platform::device::RecordingUrlOpener>();
  platform::device::UrlOpener::SetBackend(opener);
  bar->PrivacyPolicyLink("https://tramline.example/privacy");
  EXPECT_EQ(opener->Opened(), (std::vector<std::string>{"https://tramline.example/privacy"}));
  platform::device::UrlOpener::SetBackend(nullptr);
  // Past the hand-over: the listeners live on in the facade.
  SecondsUntilGame(30);
  ASSERT_TRUE(InGame());
  auto* ads = Vantoro::AdMob::AdManager::Main.get();
  ASSERT_TRUE(ads);
  ads->RewardedAdEvents.OnAdCalled.Invoke();
  ads->RewardedAdEvents.OnRewardGranted.Invoke();
  ads->RewardedAdEvents.OnAdViewFail.Invoke();
  ads->RewardedAdEvents.OnAdViewSuccess.Invoke();
  for (const char* e : {"game_RVD_click", "game_RVD_Received", "game_RVD_Failed", "game_RVD_Showed"})
    EXPECT_EQ(Count(e), 1) << e;
}

// The first screen plays the music at the stored setting and shows a tip
// line that changes through the wait.
class LoadingMusicTest : public GameTest {};

TEST_F(LoadingMusicTest, TheMusicStartsWithTheLoadingScreenAtTheStoredSettingAndTipsTakeTurns) {
  engine::PlayerPrefs::SetFloat("music", 0.3f);
  engine::PlayerPrefs::SetInt("musicmuted", 1);
  LoadScene(0, 1);
  auto* music = BackGroundMusic::backGroundMusic.get();
  ASSERT_TRUE(music) << "the music object is the loading screen's";
  auto* source = music->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.3f);
  EXPECT_TRUE(source->mute) << "muted music stays muted from the first screen";

  auto* tip = engine::GameObject::Find("Tip")->GetComponent<engine::Text>();
  ASSERT_TRUE(tip);
  const std::string first = tip->text;
  EXPECT_FALSE(first.empty());
  Seconds(4);
  EXPECT_NE(tip->text, first) << "the next tip after a few seconds";
}

}  // namespace
