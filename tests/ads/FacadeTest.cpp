#include <cmath>

#include "AdsFixture.h"
#include "ads/AdMobInitialization.h"
#include "ads/InterstitiallAd.h"
#include "ads/RewardeddAd.h"
#include "platform/engine/ui/Text.h"
#include "services/CustomQualitySettings.h"

using namespace Vantoro::AdMob;
using platform::ads::AdFormat;
using platform::ads::HouseAdScript;

namespace {

class FacadeTest : public AdsTest {
 protected:
  void WaitRemote() {
    ASSERT_TRUE(Until([] { return Vantoro::Firebase::FirebaseManager::Main->dataLoaded(); }));
  }
  void WaitInterstitial() { ASSERT_TRUE(Until([&] { return Ads()->IsInterstitialAvailable(-1); })); }
  // A direct facade display; true when an ad went on screen.
  bool Display() {
    Ads()->DisplayInterstitialAd(-1, true, {}, [&] { ++closes; });
    Pump(4);
    return OnScreen() != nullptr;
  }
  int closes = 0;
};

// "Interstitial_time" 60: shown at 0 and closed at 20 s, a request at 50 s
// does nothing, one at 81 s shows.
TEST_F(FacadeTest, TheGateKeepsTheGapAfterTheLastInterstitialClosed) {
  Remote(R"({"Interstitial_timer_toggle": true, "Interstitial_time": 60})");
  StartAds();
  WaitRemote();
  AdManager::InterstitialTimerAdShouldShow = true;
  WaitInterstitial();
  double t0 = engine::Time::timeAsDouble;
  ASSERT_TRUE(Display());
  Seconds(20 - (engine::Time::timeAsDouble - t0));
  ASSERT_TRUE(OnScreen()->Close());
  Pump(4);
  EXPECT_EQ(closes, 1);
  WaitInterstitial();
  Seconds(50 - (engine::Time::timeAsDouble - t0));
  EXPECT_FALSE(Display());
  Seconds(81 - (engine::Time::timeAsDouble - t0));
  EXPECT_TRUE(Display());
}

TEST_F(FacadeTest, WithTheToggleOffEveryDisplayShows) {
  Remote(R"({"Interstitial_timer_toggle": false})");
  StartAds();
  WaitRemote();
  AdManager::InterstitialTimerAdShouldShow = true;
  for (int i = 0; i < 3; ++i) {
    WaitInterstitial();
    ASSERT_TRUE(Display()) << i;
    WatchAndClose();
  }
}

// Remote values that cannot be read (the service's check failed) are read as
// their safe defaults; start-up goes on and ads still work.
TEST_F(FacadeTest, UnreadableRemoteValuesFallBackToDefaults) {
  platform::analytics::Script::SetDependencyStatus(platform::analytics::DependencyStatus::UnavailableInvalid);
  StartAds();
  EXPECT_TRUE(Ads()->initialized());
  EXPECT_FALSE(Ads()->InterstitialTimeControl());
  EXPECT_EQ(Ads()->InterstitialTime(), 0);
  WaitInterstitial();
  EXPECT_TRUE(Display()) << "the gate reads as open";
}

// Offline, loads wait in the queue and go out in call order, one every
// _loadRequestsDelay seconds, once the connection is back.
TEST_F(FacadeTest, OfflineLoadsAreQueuedAndReplayedInOrder) {
  StartAds();
  Ads()->adMobInit()->_onInitializedEvents.clear();
  Online(false);
  Pump(2);
  ASSERT_FALSE(Ads()->CanShowAd());
  size_t before = HouseAdScript::Loads().size();
  Ads()->LoadInterstitialAd(1);
  Ads()->LoadRewardedAd(1);
  Ads()->LoadAppOpenAd(0, false);
  Seconds(5);
  EXPECT_EQ(HouseAdScript::Loads().size(), before) << "nothing reaches the network offline";
  EXPECT_EQ(Ads()->queuedRequests(), 3u);
  Online(true);
  ASSERT_TRUE(Until([&] { return HouseAdScript::Loads().size() >= before + 3; }));
  auto loads = HouseAdScript::Loads();
  EXPECT_EQ(loads[before].format, AdFormat::Interstitial);
  EXPECT_EQ(loads[before + 1].format, AdFormat::Rewarded);
  EXPECT_EQ(loads[before + 2].format, AdFormat::AppOpen);
}

// The start-up component's reports for scene data: a report split by whether
// an ad could be shown now, and preloads that log each step of their load.
TEST_F(FacadeTest, UniqueEventsSplitByTheFacadeAndPreloadsLogTheirSteps) {
  StartAds();
  ForgetStartupAds();
  auto* quality = CustomQualitySettings::instance.get();
  ASSERT_TRUE(quality);
  quality->UniqueEvent("menu_open");
  Pump(2);
  Online(false);
  ASSERT_TRUE(Until([&] { return !Ads()->CanShowAd(); }));
  quality->UniqueEvent("menu_open");
  Pump(2);
  Online(true);
  ASSERT_TRUE(Until([&] { return Ads()->CanShowAd(); }));
  EXPECT_EQ(Count("online_menu_open"), 1);
  EXPECT_EQ(Count("offline_menu_open"), 1);
  EXPECT_EQ(Count("menu_open"), 2);

  size_t rewardedLoads = LoadsOf(AdFormat::Rewarded).size();
  quality->LoadRewardedWithDelay();
  ASSERT_TRUE(Until([&] { return Count("Rewarded_Loaded") == 1; }));
  EXPECT_EQ(Count("Rewarded_Requested"), 1);
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded).size(), rewardedLoads + 1);
  size_t appOpenLoads = LoadsOf(AdFormat::AppOpen).size();
  HouseAdScript::NextLoadFails("no fill");
  quality->LoadAppOpenWithDelay();
  ASSERT_TRUE(Until([&] { return Count("AppOpen_Load_Failed") >= 1; }));
  EXPECT_EQ(Count("AppOpen_Requested"), 1);
  EXPECT_EQ(Count("AppOpen_Loaded"), 0);
  EXPECT_GT(LoadsOf(AdFormat::AppOpen).size(), appOpenLoads);
}

// No rewarded ad ready: OnAdCalled, then the not-available popup, and no
// callback of the caller. The popup goes after 1.25 s of real time, also in
// a paused game.
TEST_F(FacadeTest, NoAdReadyRaisesTheNoticeAndNoCallback) {
  StartAds();
  Ads()->rewardedOwner()->DestroyRewardedAd(-1, true);
  network[AdFormat::Rewarded].fillRate = 0;
  Configure();
  std::vector<std::string> seen;
  Ads()->RewardedAdEvents.OnAdCalled.AddListener([&] { seen.push_back("called"); });
  engine::Time::timeScale = 0;
  int calls = 0;
  auto count = [&] { ++calls; };
  Fallback()->ShowRewarded(-1, true, count, count, count, count);
  Ads()->DisplayRewardedAd(-1, true, count, count, count, count, count);
  Pump(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"called"}));
  EXPECT_EQ(calls, 0);
  engine::GameObject* popup = engine::GameObject::Find("AdNotAvailablePopup(Clone)");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->GetComponentInChildren<engine::Text>()->text, "Ads are loading..");
  Pump(80);
  EXPECT_FALSE(engine::GameObject::Find("AdNotAvailablePopup(Clone)")) << "gone on real time";
  engine::Time::timeScale = 1;
}

// The rewarded-click statistics: unique clicks once per 3 s window, and the
// not-available count of unit 0.
TEST_F(FacadeTest, RewardedClickStatistics) {
  StartAds();
  Ads()->rewardedOwner()->DestroyRewardedAd(-1, true);
  network[AdFormat::Rewarded].fillRate = 0;
  Configure();
  for (int i = 0; i < 3; ++i) Fallback()->ShowRewarded(-1, true, {}, {}, {}, {});
  Pump(2);
  EXPECT_EQ(Count("Game_RVD_Online_Click"), 3);
  EXPECT_EQ(Count("Game_RVD_Online_Unq_Click"), 1);
  for (const char* e : {"RVD_AdNotAvailable1", "RVD_AdNotAvailable2", "RVD_AdNotAvailable3"}) EXPECT_EQ(Count(e), 1) << e;
  network[AdFormat::Rewarded].fillRate = 1;
  Configure();
  Ads()->LoadRewardedAd(0);
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(0); }));
  Seconds(3.5);
  Fallback()->ShowRewarded(-1, true, {}, {}, {}, {});
  Pump(2);
  EXPECT_EQ(Fallback()->AdNotAvailable, 0);
  EXPECT_EQ(Count("Game_RVD_Online_Unq_Click"), 2);
  EXPECT_EQ(Count("rewarded_available"), 1);

  // Offline with an ad loaded: the click is counted, the notice raised, no callback.
  WatchAndClose();
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(-1); }));
  Online(false);
  Pump(2);
  int calls = 0;
  Fallback()->ShowRewarded(-1, true, [&] { ++calls; }, {}, {}, {});
  Pump(3);
  EXPECT_EQ(Count("offline_rewarded_click"), 1);
  EXPECT_EQ(calls, 0);
  auto* popup = engine::GameObject::Find("AdNotAvailablePopup(Clone)");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->GetComponentInChildren<engine::Text>()->text, "No Internet! :(");
}

// The interstitial overlay runs on real time: a paused game (the pause
// control's interstitial) still gets its ad and its resume control back.
TEST_F(FacadeTest, InterstitialOverlayEndsWhileTheGameIsPaused) {
  Remote(R"({"Interstitial_timer_toggle": false})");
  StartAds();
  WaitRemote();
  AdManager::InterstitialTimerAdShouldShow = true;  // the start-up gap is over
  WaitInterstitial();
  TimeScaleOwner::Request(TimeScaleRequester::Pause, 0);  // the player's pause
  int opened = 0, closed = 0;
  Fallback()->ShowInterstitial(0, true, [&] { ++opened; }, {}, [&] { ++closed; }, {});
  Pump(2);
  EXPECT_TRUE(Fallback()->Ads_loading_screen->activeSelf());
  Pump(80);
  EXPECT_FALSE(Fallback()->Ads_loading_screen->activeSelf());
  ASSERT_TRUE(OnScreen());
  WatchAndClose();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(engine::Time::timeScale, 0.f) << "the game stays paused as it was";
  auto ev = Events();
  auto at = [&](const char* n) { return std::find(ev.begin(), ev.end(), n) - ev.begin(); };
  EXPECT_LT(at("interstitial_call"), at("fallback_interstitial"));
  EXPECT_LT(at("fallback_interstitial"), at("fallback_interstitial_showed"));
  EXPECT_LT(at("fallback_interstitial_showed"), at("fallback_interstitial_close"));
  TimeScaleOwner::Release(TimeScaleRequester::Pause);
  EXPECT_EQ(engine::Time::timeScale, 1.f);
}

TEST_F(FacadeTest, InterstitialRequestWithNothingReadyDoesNothing) {
  StartAds();
  Ads()->interstitialOwner()->DestroyInterstitialAd(-1, true);
  int calls = 0;
  Fallback()->ShowInterstitial(0, true, [&] { ++calls; }, {}, [&] { ++calls; }, [&] { ++calls; });
  Pump(80);
  EXPECT_FALSE(Fallback()->Ads_loading_screen->activeSelf());
  EXPECT_EQ(Count("interstitial_call"), 0);
  EXPECT_EQ(calls, 0);
}

// Initialisation's delayed actions add up: [(2 s, A), (3 s, B)] runs A 2 s
// and B 5 s after the SDK is up.
TEST_F(FacadeTest, DelayedActionsAfterInitialisationAddUp) {
  LoadScene(0);
  auto* init = Ads()->adMobInit();
  init->_onInitializedEvents.clear();
  init->_onInitializedEvents.resize(2);
  init->_onInitializedEvents[0].Delay = 2;
  init->_onInitializedEvents[1].Delay = 3;
  double a = -1, b = -1, up = -1;
  init->_onInitializedEvents[0].Action.AddListener([&] { a = engine::Time::timeAsDouble; });
  init->_onInitializedEvents[1].Action.AddListener([&] { b = engine::Time::timeAsDouble; });
  ASSERT_TRUE(Until([&] { return init->sdkInitialized(); }));
  up = engine::Time::timeAsDouble;
  ASSERT_TRUE(Until([&] { return b >= 0; }));
  EXPECT_NEAR(a - up, 2, 0.1);
  EXPECT_NEAR(b - up, 5, 0.1);
}

}  // namespace

namespace {

// The game scene carries its own copy of the request entry point; the copy of
// the first scene, kept across loads, stays the registered one.
TEST_F(FacadeTest, TheFirstLiveRequestEntryPointStaysRegistered) {
  StartAds();
  auto copies = engine::FindObjectsOfType<FallbackAdsManager>();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_TRUE(Fallback()->_keepAcrossScenes);
  for (int i = 0; i < 2; ++i) {
    engine::SceneManager::LoadScene(1);
    Pump(3);
    EXPECT_TRUE(Fallback() && Fallback()->_keepAcrossScenes) << "after reload " << i;
  }
}

// A loaded app-open ad that is never shown is replaced four hours of game
// time later, before the network's clock expires it. The refresh counts game
// time as every reload wait does (it stands still in a pause), so the frames
// here are the longest that game time keeps up with, 1/3 s.
class AppOpenRefreshTest : public FacadeTest, public ::testing::WithParamInterface<double> {};

TEST_P(AppOpenRefreshTest, AnUnshownAppOpenAdIsReplacedAfterFourHours) {
  const double frame = GetParam();
  StartAds();
  // The ad network's clock stands still and is moved on with the game's
  // clock, whole seconds behind it, from the frame the load was asked for.
  HouseAdScript::StopClock(true);
  const double asked = engine::Time::unscaledTimeAsDouble;
  Ads()->LoadAppOpenAd(0, false);
  ASSERT_TRUE(Until([&] { return Ads()->IsAppOpenAvailable(0); }));
  auto count = [&] {
    size_t n = 0;
    for (auto& id : LoadsOf(AdFormat::AppOpen)) n += id == "house-app-open-0";
    return n;
  };
  const size_t before = count();
  const double loaded = engine::Time::unscaledTimeAsDouble;
  std::chrono::seconds sdkMoved{0};
  // Frames of `frame` seconds until the next one would pass `t`.
  auto runUntil = [&](double t) {
    while (engine::Time::unscaledTimeAsDouble + frame < loaded + t) Pump(1, frame);
    auto move = std::chrono::floor<std::chrono::seconds>(
                    std::chrono::duration<double>(engine::Time::unscaledTimeAsDouble - asked)) -
                sdkMoved;
    if (move.count() > 0) HouseAdScript::AdvanceClock(move), sdkMoved += move;
  };
  runUntil(14400 - 2);
  Pump(2);
  EXPECT_EQ(count(), before) << "not replaced before four hours";
  EXPECT_TRUE(Ads()->IsAppOpenAvailable(0)) << "the first ad is still live";
  runUntil(14400 + 3 * frame + 2);
  Pump(3);
  EXPECT_EQ(count(), before + 1) << "replaced once, by the four-hour refresh";
  EXPECT_TRUE(Ads()->IsAppOpenAvailable(0)) << "the replacement is live after the first ad expired";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, AppOpenRefreshTest, ::testing::Values(1.0 / 3.0),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return "Frame" + std::to_string(int(std::lround(p.param * 1000))) + "ms";
                         });

}  // namespace
