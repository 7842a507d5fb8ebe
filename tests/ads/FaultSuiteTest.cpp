// Faults that mobile ad integrations most often get wrong, injected through
// the house network's settings and script. Each test shows the layer
// survives with nothing lost.
#include <thread>

#include "AdsFixture.h"
#include "ads/AppOpenedAd.h"
#include "ads/BannerAd.h"
#include "ads/FullScreenAdPause.h"
#include "ads/RewardeddAd.h"
#include "platform/ads_sdk/AppStateEventNotifier.h"
#include "platform/ads_sdk/ConsentForm.h"
#include "platform/ads_sdk/ConsentInformation.h"
#include "ads/InterstitiallAd.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/SceneManager.h"
#include "services/TimeScaleOwner.h"

using namespace Vantoro::AdMob;
using platform::ads::AdFormat;
using platform::ads::HouseAdScript;

namespace {

class FaultSuiteTest : public AdsTest {
 protected:
  // A caller as the game's controls are: counts what it hears, and from which thread.
  struct Caller {
    int viewSuccess = 0, close = 0, viewFail = 0, reward = 0;
    bool offMainThread = false;
    std::thread::id main = std::this_thread::get_id();
    void Note(int& n) {
      ++n;
      offMainThread = offMainThread || std::this_thread::get_id() != main;
    }
    void Rewarded(FallbackAdsManager* m) {
      m->ShowRewarded(-1, true, [this] { Note(viewSuccess); }, [this] { Note(close); }, [this] { Note(viewFail); },
                      [this] { Note(reward); });
    }
    void Interstitial(FallbackAdsManager* m) {
      m->ShowInterstitial(0, true, [this] { Note(viewSuccess); }, {}, [this] { Note(close); },
                          [this] { Note(viewFail); });
    }
    int total() const { return viewSuccess + close + viewFail + reward; }
  };

  void WaitRewarded() { ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(-1); })); }
  void WaitInterstitial() { ASSERT_TRUE(Until([&] { return Ads()->IsInterstitialAvailable(-1); })); }
  // Lets the interstitial overlay (one real second) run to its end.
  void OverlayRuns() { Pump(80); }
};

// 1. Answers and events on the SDK's thread, in one burst, and after the
// asking scene was unloaded: caller code runs on the main thread only, and
// never for a caller that is gone.
TEST_F(FaultSuiteTest, SdkThreadBurstsAndUnloadedScenesReachNoCallerOffTheMainThread) {
  HouseAdScript::DeliverOnWorkerThread(true);
  StartAds();
  ForgetStartupAds();
  HouseAdScript::HoldCompletions(true);
  int loaded = 0;
  std::thread::id main = std::this_thread::get_id();
  bool offMain = false;
  auto onLoad = [&] {
    ++loaded;
    offMain = offMain || std::this_thread::get_id() != main;
  };
  Ads()->LoadRewardedAd(0, {}, onLoad, onLoad);
  Ads()->LoadRewardedAd(1, {}, onLoad, onLoad);
  Ads()->LoadInterstitialAd(0, {}, onLoad, onLoad);
  Ads()->LoadRewardedInterstitialAd(0, {}, onLoad, onLoad);
  Ads()->LoadAppOpenAd(0, false, {}, onLoad, onLoad);
  Ads()->DisplayBannerAd(0, {}, onLoad, onLoad);
  Pump(3);
  EXPECT_GE(HouseAdScript::ReleaseHeldCompletions(), 6);
  HouseAdScript::HoldCompletions(false);
  ASSERT_TRUE(Until([&] { return loaded >= 6; }));
  EXPECT_FALSE(offMain);

  // A caller of the game scene asks for a revive; the scene reloads while
  // the ad is on screen; the reward must not reach the old caller.
  Caller c;
  c.Rewarded(Fallback());
  Pump(4);
  ASSERT_TRUE(OnScreen());
  engine::SceneManager::LoadScene(1);
  Pump(3);
  WatchAndClose();
  EXPECT_EQ(c.reward + c.close, 0) << "the caller went with its scene";
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the scene that asked for the ad has been unloaded"));

  // A caller of the current scene still hears everything, on the main thread.
  WaitRewarded();
  Caller d;
  d.Rewarded(Fallback());
  Pump(4);
  WatchAndClose();
  EXPECT_EQ(d.reward, 1);
  EXPECT_EQ(d.close, 1);
  EXPECT_FALSE(d.offMainThread);
}

// 2. Pause and resume around a full-screen ad are symmetric, also when the
// show fails after it had opened; a show that fails before opening pauses nothing.
TEST_F(FaultSuiteTest, PauseAndSoundComeBackExactlyAsTheyWere) {
  StartAds();
  engine::GameObject* panel = engine::GameObject::Create("Pause Panel");
  struct Case {
    const char* name;
    std::function<void()> script;
    bool opens;
  };
  const Case cases[] = {
      {"watched", [] {}, true},
      {"fails after opening", [] { HouseAdScript::NextShowFailsAfterOpen("renderer lost"); }, true},
      {"fails before opening", [] { HouseAdScript::NextShowFails("no activity"); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WaitRewarded();
    TimeScaleOwner::Request(TimeScaleRequester::SlowMotion, 0.7f);  // slow motion after a pedestrian
    panel->SetActive(k.opens);
    engine::AudioListener::SetPause(false);
    k.script();
    Caller c;
    c.Rewarded(Fallback());
    Pump(4);
    ASSERT_EQ(OnScreen() != nullptr, k.opens && std::string(k.name) == "watched");
    if (OnScreen()) {
      EXPECT_EQ(engine::Time::timeScale, 0.f);
      EXPECT_TRUE(engine::AudioListener::pause());
      // The slow motion easing on under the ad does not undo its pause.
      TimeScaleOwner::Request(TimeScaleRequester::SlowMotion, 0.9f);
      Pump(2);
      EXPECT_EQ(engine::Time::timeScale, 0.f);
      TimeScaleOwner::Request(TimeScaleRequester::SlowMotion, 0.7f);
      WatchAndClose();
    }
    Pump(4);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.7f);
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(panel->activeSelf(), k.opens);
    EXPECT_FALSE(Ads()->RewardedAdActive);
    EXPECT_EQ(c.reward, k.opens && std::string(k.name) == "watched" ? 1 : 0);
    TimeScaleOwner::Release(TimeScaleRequester::SlowMotion);
  }
}

// 3. An app-open ad never appears over another full-screen ad, in the first
// session or on a return to the game.
TEST_F(FaultSuiteTest, AppOpenNeverCoversAnotherFullScreenAd) {
  engine::PlayerPrefs::SetInt("SESSION_COUNT", 1);  // this is the second launch
  StartAds();
  engine::SceneManager::LoadScene(1);
  Pump(3);
  Ads()->LoadAppOpenAd(0, false);
  Ads()->LoadAppOpenAd(1, false);
  ASSERT_TRUE(Until([&] { return Ads()->IsAppOpenAvailable(0) && Ads()->IsAppOpenAvailable(1); }));
  WaitRewarded();
  Caller c;
  c.Rewarded(Fallback());
  Pump(4);
  ASSERT_TRUE(OnScreen());
  auto* showing = OnScreen();
  platform::ads::AppStateEventNotifier::NotifyAppState(platform::ads::AppState::Background);
  platform::ads::AppStateEventNotifier::NotifyAppState(platform::ads::AppState::Foreground);
  Pump(4);
  Ads()->ShowAppopenAd(-1);  // also when asked for directly
  Pump(80);
  EXPECT_EQ(OnScreen(), showing);
  EXPECT_FALSE(Fallback()->Ads_loading_screen_appOpen->activeSelf());
  WatchAndClose();
  EXPECT_TRUE(Ads()->IsAppOpenAvailable(0)) << "the app-open ad is still unused";

  // Back in the game with nothing on screen: the overlay, then the ad.
  AdManager::InterstitialTimerAdShouldShow = true;
  platform::ads::AppStateEventNotifier::NotifyAppState(platform::ads::AppState::Background);
  platform::ads::AppStateEventNotifier::NotifyAppState(platform::ads::AppState::Foreground);
  Pump(3);
  EXPECT_TRUE(Fallback()->Ads_loading_screen_appOpen->activeSelf());
  Pump(80);
  ASSERT_TRUE(OnScreen());
  EXPECT_EQ(OnScreen()->format(), AdFormat::AppOpen);
  EXPECT_TRUE(log.Contains("Showing App Open ad at index : 1")) << "unit 1 has priority when ready";
}

TEST_F(FaultSuiteTest, FirstLaunchShowsNoAppOpenAd) {
  StartAds();
  Ads()->LoadAppOpenAd(0, false);
  ASSERT_TRUE(Until([&] { return Ads()->IsAppOpenAvailable(0); }));
  Ads()->ShowAppopenAd(0);
  Pump(4);
  EXPECT_FALSE(OnScreen());
  EXPECT_TRUE(log.Contains("Current Session Count Is Less than 21"));
}

// 4. Failing loads never become a storm: at most one request out per unit,
// one retry pending per owner, growing as the back-off says.
TEST_F(FaultSuiteTest, FailingLoadsNeverStorm) {
  StartAds();
  ForgetStartupAds();
  network[AdFormat::Rewarded].fillRate = 0;
  Configure();
  HouseAdScript::HoldCompletions(true);
  for (int i = 0; i < 10; ++i) {
    Ads()->LoadRewardedAd(-1);
    Ads()->LoadRewardedAd(0);
  }
  Pump(2);
  size_t base = LoadsOf(AdFormat::Rewarded).size();
  std::map<std::string, int> perUnit;
  for (auto& id : LoadsOf(AdFormat::Rewarded)) ++perUnit[id];
  for (auto& [id, n] : perUnit) EXPECT_LE(n, 2) << id << ": one first load and at most one scene load";
  HouseAdScript::HoldCompletions(false);
  HouseAdScript::ReleaseHeldCompletions();
  // 300 s of failing: at most one retry chain at owner level (automatic
  // loads) and one at unit level (the explicit index), each after 2, 4, 8,
  // 16, 32, 64, 64, 64 s: never more than eight retries a chain.
  Seconds(300, 0.1);
  size_t retries = LoadsOf(AdFormat::Rewarded).size() - base;
  EXPECT_LE(retries, 16u);
  EXPECT_GE(retries, 7u);
  EXPECT_TRUE(Ads()->rewardedOwner()->reloadPending());
}

// 5. A reward is paid exactly once, whether it comes before or after the
// close; never for an ad closed early or failing to show; and a second
// request while the first ad is going up is refused.
TEST_F(FaultSuiteTest, RewardIsPaidExactlyOnce) {
  StartAds();
  struct Case {
    const char* name;
    std::function<void()> script;
    int rewards;
  };
  const Case cases[] = {
      {"reward then close", [] {}, 1},
      {"close then reward", [] { HouseAdScript::GrantRewardAfterClose(true); }, 1},
      {"reward reported twice", [] { HouseAdScript::ReportNextRewardTwice(); }, 1},
      {"reported twice after the close", [] {
         HouseAdScript::GrantRewardAfterClose(true);
         HouseAdScript::ReportNextRewardTwice();
       }, 1},
      {"closed early", [] { HouseAdScript::CloseNextAdBeforeReward(); }, 0},
      {"fails to show", [] { HouseAdScript::NextShowFails("surface lost"); }, 0},
      {"fails after opening", [] { HouseAdScript::NextShowFailsAfterOpen("surface lost"); }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WaitRewarded();
    k.script();
    Caller c;
    c.Rewarded(Fallback());
    Pump(4);
    if (OnScreen()) WatchAndClose();
    Pump(6);
    HouseAdScript::GrantRewardAfterClose(false);
    EXPECT_EQ(c.reward, k.rewards);
  }

  // A double tap: two units ready, both asked for in one frame.
  Ads()->LoadRewardedAd(0);
  Ads()->LoadRewardedAd(1);
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(0) && Ads()->IsRewardedAvailable(1); }));
  int rewards = 0;
  Ads()->DisplayRewardedAd(0, false, {}, {}, {}, {}, [&] { ++rewards; });
  Ads()->DisplayRewardedAd(1, false, {}, {}, {}, {}, [&] { ++rewards; });
  Pump(4);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Rewarded Ad already on screen; the request is refused"));
  WatchAndClose();
  Pump(4);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(Ads()->IsRewardedAvailable(1)) << "the refused unit keeps its ad";
  EXPECT_EQ(Ads()->rewardedOwner()->units()[1]._ad->OnAdFullScreenContentClosed.count(), 1)
      << "one subscription per ad object";
}

// 6. The gap between interstitials holds across levels and scene reloads.
TEST_F(FaultSuiteTest, InterstitialGapHoldsAcrossSceneReloads) {
  Remote(R"({"Interstitial_timer_toggle": true, "Interstitial_time": 30})");
  StartAds();
  ASSERT_TRUE(Until([&] { return Vantoro::Firebase::FirebaseManager::Main->dataLoaded(); }));
  AdManager::InterstitialTimerAdShouldShow = true;
  WaitInterstitial();
  Caller c;
  c.Interstitial(Fallback());
  OverlayRuns();
  ASSERT_TRUE(OnScreen());
  WatchAndClose();
  EXPECT_EQ(c.close, 1);
  for (int level = 0; level < 2; ++level) {
    engine::SceneManager::LoadScene(1);
    Pump(3);
    WaitInterstitial();
    c.Interstitial(Fallback());
    OverlayRuns();
    EXPECT_FALSE(OnScreen()) << "level " << level << ": within 30 s of the last interstitial";
    Seconds(5);
  }
  Seconds(20);
  c.Interstitial(Fallback());
  OverlayRuns();
  EXPECT_TRUE(OnScreen());
}

// 7. No request before consent is gathered and the SDK initialised; a
// declined consent gets non-personalised requests only.
TEST_F(FaultSuiteTest, NoRequestBeforeConsentAndInitialisationAndDeclinedConsentIsKept) {
  platform::ads::consent::ConsentInformation::Reset();
  network.consentGeography = platform::ads::ConsentGeography::Eea;
  Configure();
  LoadScene(0);
  Ads()->LoadRewardedAd(-1);
  Ads()->LoadInterstitialAd(-1);
  ASSERT_TRUE(Until([] { return platform::ads::consent::ConsentForm::Showing() != nullptr; }));
  Seconds(20);  // the form stays up as long as the player takes
  EXPECT_TRUE(HouseAdScript::Loads().empty());
  EXPECT_FALSE(Ads()->initialized());
  EXPECT_EQ(engine::Time::timeScale, 0.f) << "the game waits behind the form";
  platform::ads::consent::ConsentForm::Showing()->Decline();
  ASSERT_TRUE(Until([&] { return LoadsOf(AdFormat::Interstitial).size() >= 1; }));
  EXPECT_EQ(engine::Time::timeScale, 1.f);
  auto loads = HouseAdScript::Loads();
  EXPECT_EQ(loads.front().format, AdFormat::Rewarded) << "queued loads go out in call order";
  for (auto& r : loads) EXPECT_EQ(r.extras.count("npa") ? r.extras.at("npa") : "", "1");
}

TEST_F(FaultSuiteTest, AConsentServiceThatNeverAnswersHoldsRequestsForSixSeconds) {
  HouseAdScript::ConsentNeverAnswers(true);
  LoadScene(0);
  Ads()->LoadRewardedAd(-1);
  ASSERT_TRUE(Until([&] { return Vantoro::Networking::ConnectionDetector::Main->Available(); }));
  Seconds(5.5);
  EXPECT_TRUE(HouseAdScript::Loads().empty());
  ASSERT_TRUE(Until([&] { return !HouseAdScript::Loads().empty(); }, 200));
  EXPECT_TRUE(Ads()->gdprConcluded());
}

// 8. The analytics events of the ad flows are in the outbox in order, and
// stay there when the process dies.
TEST_F(FaultSuiteTest, AdFlowEventsAreInTheOutboxInOrderAcrossAKill) {
  StartAds();
  WaitRewarded();
  Caller c;
  c.Rewarded(Fallback());
  Pump(4);
  WatchAndClose();
  std::vector<std::string> expected = {"Game_RVD_Online_Click", "Game_RVD_Online_Unq_Click", "rewarded_click",
                                       "rewarded_available",    "online_rewarded_click",     "fallback_rewarded",
                                       "fallback_rewarded_showed", "fallback_rewarded_close"};
  auto flow = [&] {
    std::vector<std::string> out;
    for (auto& e : Events())
      if (std::find(expected.begin(), expected.end(), e) != expected.end()) out.push_back(e);
    return out;
  };
  EXPECT_EQ(flow(), expected);
  world.reset();  // the process goes; the outbox is all that is left
  platform::analytics::Shutdown();
  platform::analytics::ServiceConfig config;
  config.dataFolder = dir_;
  platform::analytics::Configure(config);
  EXPECT_EQ(flow(), expected);
}

// 9. The network dropping during a load or a show leaves nothing stuck.
TEST_F(FaultSuiteTest, NetworkDropsLeaveNoOverlayOrRequestPending) {
  StartAds();
  int failed = 0;
  HouseAdScript::DropNextLoad();
  Ads()->LoadRewardedAd(2, {}, {}, [&] { ++failed; });
  Seconds(29);
  EXPECT_EQ(failed, 0);
  Seconds(2);
  Pump(3);
  EXPECT_EQ(failed, 1) << "a load without an answer fails after 30 s";
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(2); }, 600)) << "and the unit retries";

  // The connection goes while the interstitial overlay plays, in a paused game.
  WaitInterstitial();
  AdManager::InterstitialTimerAdShouldShow = true;
  engine::Time::timeScale = 0;
  Caller c;
  c.Interstitial(Fallback());
  Pump(2);
  EXPECT_TRUE(Fallback()->Ads_loading_screen->activeSelf());
  Online(false);
  Pump(80);
  EXPECT_FALSE(Fallback()->Ads_loading_screen->activeSelf()) << "the overlay ends on real time";
  EXPECT_FALSE(OnScreen());
  EXPECT_EQ(c.total(), 0);
  engine::Time::timeScale = 1;
}

// The loading screen's wait for ads ends even when remote configuration
// never arrives.
TEST_F(FaultSuiteTest, WaitForAdLoadingEndsWhenRemoteConfigurationNeverLoads) {
  platform::analytics::Script::FailFetches("collector down");
  StartAds();
  ASSERT_FALSE(Vantoro::Firebase::FirebaseManager::Main->dataLoaded());
  bool done = false;
  struct Waiter : engine::Component {};
  auto* holder = engine::GameObject::Create("Loading Screen")->AddComponent<Waiter>();
  holder->StartCoroutine([](FallbackAdsManager* m, bool* d) -> engine::Routine {
    co_await m->WaitForAdLoading();
    *d = true;
  }(Fallback(), &done));
  network[AdFormat::Interstitial].fillRate = 0;
  Configure();
  Ads()->interstitialOwner()->DestroyInterstitialAd(-1, true);
  Seconds(14);
  EXPECT_FALSE(done);
  Seconds(3);
  EXPECT_TRUE(done) << "15 s of real time at most";
}

// 10. Paid values reach attribution once each, in the record's units.
TEST_F(FaultSuiteTest, PaidValuesReachAttributionOnceEachInTheRightUnits) {
  network[AdFormat::Rewarded].ecpm = 10;  // 10000 micro-units an impression
  network[AdFormat::Interstitial].ecpm = 4;
  Configure();
  StartAds();
  AdManager::InterstitialTimerAdShouldShow = true;
  WaitRewarded();
  Caller c;
  c.Rewarded(Fallback());
  Pump(4);
  WatchAndClose();
  WaitInterstitial();
  AdManager::InterstitialTimerAdShouldShow = true;
  c.Interstitial(Fallback());
  OverlayRuns();
  ASSERT_TRUE(OnScreen());
  WatchAndClose();
  Pump(6);
  auto records = Records("attribution");
  std::vector<std::pair<std::string, double>> fullScreen;
  for (auto& r : records) {
    auto& p = r["params"];
    EXPECT_EQ(p["currency"], "USD");
    EXPECT_EQ(p["mediation_platform"], "admob");
    EXPECT_TRUE(p["rendered"].get<bool>());
    std::string unit = p["ad_id"];
    if (unit.rfind("house-banner", 0) == 0) continue;
    fullScreen.push_back({unit, p["ecpm"].get<double>()});
    EXPECT_DOUBLE_EQ(p["custom_properties"]["custom_ad_impression"].get<double>(), p["ecpm"].get<double>() / 1000);
  }
  ASSERT_EQ(fullScreen.size(), 2u) << "one record per paid impression";
  EXPECT_EQ(fullScreen[0].first.rfind("house-rewarded-", 0), 0u);
  EXPECT_DOUBLE_EQ(fullScreen[0].second, 10.0);
  EXPECT_EQ(fullScreen[1].first.rfind("house-interstitial-", 0), 0u);
  EXPECT_DOUBLE_EQ(fullScreen[1].second, 4.0);
}

}  // namespace
