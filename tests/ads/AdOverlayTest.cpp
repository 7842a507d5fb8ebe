#include "AdsFixture.h"
#include "ads/AdsLoading.h"
#include "ads/RewardedAdButton.h"
#include "platform/device/SystemSettings.h"
#include "platform/engine/core/World.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace {

using Vantoro::AdMob::AdsLoading;
using Vantoro::AdMob::LoadingTypes;
using Vantoro::AdMob::RewardedAdButton;

// The overlay that explains a missing ad, and the ad buttons, in the real
// scenes with the house network.
class AdOverlayTest : public AdsTest {
 protected:
  // StartAds has to come first, as it loads the scenes in which the overlay is looked up. The
  // panels are asserted here so that the tests can use them without checks.
  void SetUp() override {
    AdsTest::SetUp();
    StartAds();
    auto* o = engine::GameObject::Find("Ads Overlay");
    ASSERT_TRUE(o);
    overlay = o->GetComponent<AdsLoading>();
    ASSERT_TRUE(overlay && overlay->_noRewarded && overlay->_noInternet && overlay->_wait);
  }
  void TearDown() override {
    engine::Time::timeScale = 1;
    AdsTest::TearDown();
  }
  // Counts messages by their text and only where visible, so a hidden copy does not count.
  int Copies() {
    int n = 0;
    for (auto* t : engine::FindObjectsOfType<engine::Text>())
      n += t->text == "Ads are loading.." && t->gameObject()->activeInHierarchy();
    return n;
  }
  AdsLoading* overlay = nullptr;
};

// The game is paused (time scale 0) in each of these: every panel still
// comes down on real time.
TEST_F(AdOverlayTest, PanelsComeDownOnRealTimeEvenWhilePaused) {
  engine::Time::timeScale = 0;
  overlay->DisplayLoading();
  Seconds(0.5);
  overlay->DisplayLoading();  // a second call inside the first one's time changes nothing
  EXPECT_TRUE(overlay->_noRewarded->activeSelf());
  // At the check the first call is 1.6 s old and the second 1.1 s.
  Seconds(1.1);
  EXPECT_FALSE(overlay->_noRewarded->activeSelf()) << "hidden at the time the first call set";
  EXPECT_FALSE(overlay->_isDisplayingLoading);

  overlay->OnAdNotAvailable();  // online: the short message
  Frames(1);
  EXPECT_EQ(Copies(), 1);
  // No visit event means that the offline path was not taken.
  EXPECT_EQ(Count("no_internet_visit"), 0);
  Seconds(1.3);
  EXPECT_EQ(Copies(), 0) << "the message goes after 1.25 s";

  overlay->DisplayWait();
  EXPECT_TRUE(overlay->_wait->activeSelf());
  overlay->HideWait();
  EXPECT_FALSE(overlay->_wait->activeSelf());
  overlay->HideWait();  // also when it is not up
  EXPECT_FALSE(overlay->_isDisplayingWait);
}

TEST_F(AdOverlayTest, OfflineThePanelWaitsForTheNetworkAndItsButtonsOpenTheSettings) {
  auto settings = platform::device::SystemSettings::UseFake();
  Online(false);
  // The detector needs some frames to notice the change, so the offline call waits for it.
  ASSERT_TRUE(Until([] {
    return !Vantoro::Networking::ConnectionDetector::Main->InternetReachable();
  }));
  overlay->OnAdNotAvailable();
  overlay->OnAdNotAvailable();  // the wait starts again; the panel stays
  EXPECT_TRUE(overlay->_noInternet->activeSelf());
  // Visits are logged per call, while the return of the network is logged once, below.
  EXPECT_EQ(Count("no_internet_visit"), 2);
  overlay->OpenWifiSettingsScreen(true);
  overlay->OpenWifiSettingsScreen(false);
  using platform::device::SettingsScreen;
  EXPECT_EQ(settings->Opened(), (std::vector<SettingsScreen>{SettingsScreen::Wifi, SettingsScreen::DataRoaming}));
  EXPECT_EQ(Count("wifi_click"), 1);
  EXPECT_EQ(Count("data_click"), 1);
  settings->succeed = false;
  overlay->OpenWifiSettingsScreen(true);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "The Wi-Fi settings were not opened"));
  // Longer than the 1.25 s of the online message, to show that this panel does not time out in
  // that way.
  Seconds(2);
  EXPECT_TRUE(overlay->_noInternet->activeSelf());
  Online(true);
  ASSERT_TRUE(Until([&] { return !overlay->_noInternet->activeSelf(); }));
  EXPECT_EQ(Count("internet_connected"), 1) << "one wait, however often it was restarted";
  platform::device::SystemSettings::UseReal();
}

TEST_F(AdOverlayTest, ARewardedButtonGreysOutOfflineAndForwardsTheAdsCallbacks) {
  auto* go = engine::GameObject::Create("Free Coins Ad");
  go->SetActive(false);
  auto* button = go->AddComponent<engine::Button>();
  auto* ad = go->AddComponent<RewardedAdButton>();
  ad->_loadingType = LoadingTypes::Enable;
  int rewards = 0, closes = 0, requests = 0;
  ad->_onRewardGranted.AddListener([&] { ++rewards; });
  ad->_onAdClose.AddListener([&] { ++closes; });
  ad->_onAdRequested.AddListener([&] { ++requests; });
  go->SetActive(true);
  Pump(2);
  EXPECT_TRUE(button->interactable);
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(-1); }));
  button->onClick.Invoke();
  Pump(4);
  WatchAndClose();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closes, 1);
  go->SetActive(false);
  go->SetActive(true);
  Pump(2);
  EXPECT_GE(requests, 1) << "enabled again: a load was asked for";
  Online(false);
  ASSERT_TRUE(Until([&] { return !button->interactable; }));
  Online(true);
  ASSERT_TRUE(Until([&] { return button->interactable; }));

  // The game disables the control itself (its reward is paid): it stays so,
  // online, through a spell offline and back.
  button->SetInteractable(false);
  Pump(3);
  EXPECT_FALSE(button->interactable) << "the ads' sync does not undo the game's own disabling";
  Online(false);
  ASSERT_TRUE(Until([&] { return !Ads()->CanShowAd(); }));
  Online(true);
  ASSERT_TRUE(Until([&] { return Ads()->CanShowAd(); }));
  Pump(3);
  EXPECT_FALSE(button->interactable);
}

// Offline, with no rewarded ad loaded yet, the store's free coins (and every
// other rewarded control) shows the no-internet panel rather than nothing.
TEST_F(AdOverlayTest, OfflineFreeCoinsWithNothingLoadedShowsTheNoInternetPanel) {
  ForgetStartupAds();
  Online(false);
  ASSERT_TRUE(Until([&] { return !Ads()->CanShowAd(); }));
  ASSERT_FALSE(Ads()->IsRewardedAvailable(-1));
  engine::Button* freeCoins = nullptr;
  for (auto* b : engine::FindObjectsOfType<engine::Button>(true))
    if (b->gameObject()->name == "Free Coins Button") freeCoins = b;
  ASSERT_TRUE(freeCoins);
  freeCoins->onClick.Invoke();
  Pump(2);
  EXPECT_TRUE(overlay->_noInternet->activeInHierarchy());
  EXPECT_EQ(Count("no_internet_visit"), 1);
  EXPECT_EQ(Count("store_free_coins_Received"), 0);
  Online(true);
  ASSERT_TRUE(Until([&] { return !overlay->_noInternet->activeSelf(); }));
}

}  // namespace
