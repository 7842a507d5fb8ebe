#include <cmath>

#include "AdsTestSupport.h"
#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/ads_sdk/AppOpenAd.h"
#include "platform/ads_sdk/InterstitialAd.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/OverlayPresenter.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/ads_sdk/RewardedInterstitialAd.h"
#include "platform/ads_sdk/SdkThread.h"

using namespace platform::ads;

namespace {
constexpr const char* kInterstitialTestId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kRewardedTestId = "ca-app-pub-3940256099942544/5224354917";

// Subscribes to every event of a full-screen ad.
void Record(FullScreenAd& ad, Recorder& r) {
  ad.OnAdFullScreenContentOpened.Subscribe([&r] { r.Add("opened"); });
  ad.OnAdImpressionRecorded.Subscribe([&r] { r.Add("impression"); });
  ad.OnAdPaid.Subscribe([&r](AdValue v) { r.Add("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); });
  ad.OnAdClicked.Subscribe([&r] { r.Add("clicked"); });
  ad.OnAdFullScreenContentClosed.Subscribe([&r] { r.Add("closed"); });
  ad.OnAdFullScreenContentFailed.Subscribe([&r](AdError e) { r.Add("failed: " + e.GetMessage()); });
}

// The amount is cut to a whole number for the text, so one coin reads "reward coins 1". The
// returned function keeps a reference to r.
std::function<void(Reward)> RecordReward(Recorder& r) {
  return [&r](Reward reward) { r.Add("reward " + reward.type + " " + std::to_string(int(reward.amount))); };
}

// Waits until the SDK's thread has raised everything queued so far.
void Settle() {
  // Idle first, then drain: with main-thread events on, the SDK's thread hands callbacks to the
  // dispatcher, and draining too early would miss them.
  ASSERT_TRUE(SdkThread::Get().WaitIdle(std::chrono::seconds(5)));
  MainThreadDispatcher::Drain();
}
}  // namespace

using FullScreenAdTest = AdsSdkTest;

TEST_F(FullScreenAdTest, CompletionsAndEventsArriveOnTheSdkThreadUnlessMainThreadEventsAreOn) {
  struct Case {
    bool mainThreadSwitch;
    bool scriptKeepsWorker;
    bool expectMain;
  };
  // The switch alone moves callbacks to the main thread; the script overrides it and keeps them on
  // the worker.
  for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
    SCOPED_TRACE(testing::Message() << "switch " << c.mainThreadSwitch << ", script " << c.scriptKeepsWorker);
    // The script and switch persist between passes, so a pass starts from a clean setup.
    HouseAdScript::Reset();
    HouseNetwork::Configure(FastSettings());
    MobileAds::SetRaiseAdEventsOnMainThread(c.mainThreadSwitch);
    HouseAdScript::DeliverOnWorkerThread(c.scriptKeepsWorker);

    if (c.expectMain) {
      // Nothing runs until the main thread drains the dispatcher.
      std::atomic<bool> called{false};
      InterstitialAd::Load(kInterstitialTestId, {}, [&](auto, auto) { called = true; });
      ASSERT_TRUE(SdkThread::Get().WaitIdle(std::chrono::seconds(5)));
      // The SDK's thread has finished its part, yet the callback has not run: it is waiting in the
      // dispatcher.
      EXPECT_FALSE(called);
      // Drain returns how many callbacks it ran, here the single load completion.
      EXPECT_EQ(MainThreadDispatcher::Drain(), 1);
      EXPECT_TRUE(called);
    }

    auto loaded = LoadAndWait<InterstitialAd>(kInterstitialTestId);
    ASSERT_TRUE(loaded.ad);
    EXPECT_EQ(loaded.thread == std::this_thread::get_id(), c.expectMain);
    EXPECT_EQ(loaded.thread == SdkThread::Get().id(), !c.expectMain);

    std::mutex m;
    std::thread::id eventThread;
    loaded.ad->OnAdFullScreenContentOpened.Subscribe([&] {
      std::lock_guard lock(m);
      eventThread = std::this_thread::get_id();
    });
    loaded.ad->Show();
    Settle();
    // Locked after Settle because the handler takes the same mutex. With main-thread events it
    // runs on this very thread inside Settle, and holding the lock by then would deadlock.
    std::lock_guard lock(m);
    EXPECT_EQ(eventThread == std::this_thread::get_id(), c.expectMain);
    EXPECT_EQ(eventThread == SdkThread::Get().id(), !c.expectMain);
  }
}

// Asks the network for decisions directly, without loads or threads, so thousands of draws stay
// cheap.
TEST_F(FullScreenAdTest, FillAndFailureRatesHoldOverManyLoads) {
  struct Case {
    AdFormat format;
    double fill, failure;
  };
  const int kLoads = 1500;
  for (Case c : {Case{AdFormat::Interstitial, 0.8, 0.1}, Case{AdFormat::Rewarded, 0.5, 0.0},
                 Case{AdFormat::AppOpen, 1.0, 0.3}, Case{AdFormat::Banner, 0.0, 0.0}}) {
    SCOPED_TRACE(SettingsKey(c.format));
    auto s = FastSettings();
    s[c.format].fillRate = c.fill;
    s[c.format].failureRate = c.failure;
    HouseNetwork::Configure(s);
    // A fixed seed makes the counts repeatable, so the tolerance cannot fail by chance from run to
    // run.
    HouseNetwork::Seed(1234);
    int filled = 0, network = 0, noFill = 0;
    for (int i = 0; i < kLoads; ++i) {
      auto a = HouseNetwork::Decide(c.format, "unit");
      if (!a.error)
        ++filled;
      else if (a.error->code == kErrorCodeNetwork)
        ++network;
      else if (a.error->code == kErrorCodeNoFill)
        ++noFill;
    }
    // Fails if a decision carries some other error code, since that would be counted nowhere.
    EXPECT_EQ(filled + network + noFill, kLoads);
    // For a share of 0.5 over 1500 draws the standard deviation is about 0.013, so 0.035 allows a
    // little under three of them.
    EXPECT_NEAR(double(network) / kLoads, c.failure, 0.035);
    // The fill rate applies to requests that did not fail. With fill 0.8 and failure 0.1, filled
    // is 0.9 * 0.8 = 0.72, no fill 0.9 * 0.2 = 0.18 and network errors 0.1.
    EXPECT_NEAR(double(filled) / kLoads, (1 - c.failure) * c.fill, 0.035);
    EXPECT_NEAR(double(noFill) / kLoads, (1 - c.failure) * (1 - c.fill), 0.035);
  }
}

TEST_F(FullScreenAdTest, RatesAreObeyedThroughRealLoadsAndTheSeedRepeatsTheSequence) {
  auto s = FastSettings();
  s[AdFormat::Rewarded].fillRate = 0.6;
  s[AdFormat::Rewarded].failureRate = 0.1;
  HouseNetwork::Configure(s);
  auto run = [] {
    // Reseeding at the start of a run is what makes the second string equal the first.
    HouseNetwork::Seed(99);
    std::string outcomes;
    for (int i = 0; i < 300; ++i) {
      // Loads run one after another, so random draws are made in the same order in both runs.
      auto r = LoadAndWait<RewardedAd>(kRewardedTestId);
      // F is a filled load, E a network error and N any other error.
      outcomes += r.ad ? 'F' : (r.error->code == kErrorCodeNetwork ? 'E' : 'N');
    }
    return outcomes;
  };
  std::string first = run();
  EXPECT_EQ(run(), first);
  double filled = double(std::count(first.begin(), first.end(), 'F')) / first.size();
  // Expects 0.54; with 300 loads the standard deviation is about 0.029, so the margin is wider
  // than in the test above.
  EXPECT_NEAR(filled, 0.9 * 0.6, 0.08);
}

TEST_F(FullScreenAdTest, RewardOnlyAfterTheCountdownThenCloseInOrder) {
  auto loaded = LoadAndWait<RewardedAd>(kRewardedTestId);
  ASSERT_TRUE(loaded.ad);
  Recorder r;
  Record(*loaded.ad, r);
  loaded.ad->Show(RecordReward(r));
  AdOverlay* overlay = AdOverlayHost::Current();
  ASSERT_NE(overlay, nullptr);
  // Read from the active settings, so the test still holds if the default countdown changes.
  double countdown = HouseNetwork::Settings()[AdFormat::Rewarded].countdownSeconds;

  // Stops a quarter second short, so both closing and the reward must still be refused.
  AdOverlayHost::Tick(countdown - 0.25);
  EXPECT_FALSE(overlay->CanClose());
  EXPECT_FALSE(overlay->Close()) << "a rewarded ad cannot be closed before its countdown has run";
  Settle();
  EXPECT_FALSE(r.Has("reward coins 1"));

  // Brings the total to a quarter second past the countdown, which grants the reward before the ad
  // is closed.
  AdOverlayHost::Tick(0.5);
  Settle();
  EXPECT_TRUE(r.Has("reward coins 1"));
  EXPECT_TRUE(overlay->Close());
  Settle();
  // 10000 micros are 0.01 USD per impression, which matches an eCPM of 10. The reward comes before
  // "closed" because it was earned while the overlay was up.
  EXPECT_EQ(r.Items(),
            (std::vector<std::string>{"opened", "impression", "paid 10000 USD", "reward coins 1", "closed"}));
  EXPECT_FALSE(AdOverlayHost::IsShowing());
  EXPECT_FALSE(loaded.ad->CanShowAd());
}

TEST_F(FullScreenAdTest, ClosedBeforeTheRewardGrantsNothingAndRewardAfterCloseComesLast) {
  struct Case {
    bool closeEarly;
    bool rewardAfterClose;
    std::vector<std::string> expected;
  };
  const std::string paid = "paid 8000 USD";  // rewarded interstitial eCPM 8
  // An early close drops the reward but keeps the impression and its payment; the late grant moves
  // the reward behind "closed".
  for (const Case& c : {Case{true, false, {"opened", "impression", paid, "closed"}},
                        Case{false, true, {"opened", "impression", paid, "closed", "reward coins 1"}}}) {
    SCOPED_TRACE(c.closeEarly ? "closed early" : "reward after close");
    if (c.closeEarly) HouseAdScript::CloseNextAdBeforeReward();
    // Set in both passes, so the value from one case does not carry into the other.
    HouseAdScript::GrantRewardAfterClose(c.rewardAfterClose);
    auto loaded = LoadAndWait<RewardedInterstitialAd>("ca-app-pub-3940256099942544/5354046379");
    ASSERT_TRUE(loaded.ad);
    Recorder r;
    Record(*loaded.ad, r);
    loaded.ad->Show(RecordReward(r));
    // Tries to close after each half-second step until the overlay allows it; 20 steps cap the
    // loop at ten seconds of ad time.
    for (int i = 0; i < 20 && AdOverlayHost::IsShowing(); ++i) {
      AdOverlayHost::Tick(0.5);
      // Tick itself may take the overlay down, so the current one is looked up again instead of
      // being kept.
      if (auto* o = AdOverlayHost::Current()) o->Close();
    }
    EXPECT_FALSE(AdOverlayHost::IsShowing());
    Settle();
    EXPECT_EQ(r.Items(), c.expected);
  }
}

TEST_F(FullScreenAdTest, InterstitialClosesAfterTheShortDelayAndPaysItsEcpm) {
  auto s = FastSettings();
  // 2.5 per thousand impressions is 0.0025 each, reported as 2500 micros.
  s[AdFormat::Interstitial].ecpm = 2.5;
  s[AdFormat::Interstitial].closeDelaySeconds = 1.5;
  // Deliberately longer than the close delay: closing at 1.6 seconds shows that the countdown does
  // not hold back an interstitial.
  s[AdFormat::Interstitial].countdownSeconds = 5;
  s.currencyCode = "EUR";
  HouseNetwork::Configure(s);
  auto loaded = LoadAndWait<InterstitialAd>(kInterstitialTestId);
  ASSERT_TRUE(loaded.ad);
  Recorder r;
  Record(*loaded.ad, r);
  loaded.ad->Show();
  AdOverlay* overlay = AdOverlayHost::Current();
  ASSERT_NE(overlay, nullptr);
  overlay->Click();
  // Half a second of the 1.5 remains. The text rounds up, so it reads 1 and not 0.
  AdOverlayHost::Tick(1.0);
  EXPECT_FALSE(overlay->Close());
  EXPECT_EQ(overlay->CountdownText(), "Close in 1");
  AdOverlayHost::Tick(0.6);
  EXPECT_TRUE(overlay->Close());
  Settle();
  // The click was made before the close was allowed and does not end the ad.
  EXPECT_EQ(r.Items(), (std::vector<std::string>{"opened", "impression", "paid 2500 EUR", "clicked", "closed"}));
}

TEST_F(FullScreenAdTest, HeadlessPresenterShowsThePromotionAndTheCountdown) {
  HeadlessOverlayPresenter* presenter = nullptr;
  OverlayPresenter::SetFactory([&presenter] {
    auto p = std::make_unique<HeadlessOverlayPresenter>();
    presenter = p.get();
    return p;
  });
  auto s = FastSettings();
  s.promotions = {{"Try the gold tram!", "#f2c230", ""}};
  s[AdFormat::Rewarded].countdownSeconds = 3;
  HouseNetwork::Configure(s);
  auto loaded = LoadAndWait<RewardedAd>(kRewardedTestId);
  ASSERT_TRUE(loaded.ad);
  Recorder r;
  loaded.ad->Show(RecordReward(r));
  ASSERT_NE(presenter, nullptr);
  EXPECT_EQ(presenter->templatePath(), "Ads/HouseAdOverlay");
  EXPECT_EQ(presenter->Text("Panel/Title"), "Try the gold tram!");
  EXPECT_EQ(presenter->Text("Panel/Countdown"), "Reward in 3");
  AdOverlayHost::Tick(1.2);
  EXPECT_EQ(presenter->Text("Panel/Countdown"), "Reward in 2");
  EXPECT_TRUE(presenter->Press("Close"));
  EXPECT_TRUE(AdOverlayHost::IsShowing()) << "the close control must not work before the reward";
  AdOverlayHost::Tick(2.0);
  EXPECT_EQ(presenter->Text("Panel/Countdown"), "Reward earned");
  EXPECT_EQ(presenter->Text("Panel/Close/Label"), "Close");
  EXPECT_TRUE(presenter->Press("Close"));
  EXPECT_FALSE(AdOverlayHost::IsShowing());
  OverlayPresenter::SetFactory(nullptr);
  Settle();
  EXPECT_TRUE(r.Has("reward coins 1"));
}

TEST_F(FullScreenAdTest, ShowFailuresAreReportedAsEventsWithTheirText) {
  // Both ads are loaded up front, so one can be shown while the other holds the screen.
  auto a = LoadAndWait<InterstitialAd>(kInterstitialTestId);
  auto b = LoadAndWait<InterstitialAd>(kInterstitialTestId);
  ASSERT_TRUE(a.ad && b.ad);
  Recorder ra, rb;
  Record(*a.ad, ra);
  Record(*b.ad, rb);

  HouseAdScript::NextShowFails("Scripted: the overlay could not open.");
  a.ad->Show();
  Settle();
  // The failure is the sole event: an ad that never opened records no impression and no payment.
  EXPECT_EQ(ra.Items(), (std::vector<std::string>{"failed: Scripted: the overlay could not open."}));
  EXPECT_FALSE(AdOverlayHost::IsShowing());

  b.ad->Show();
  EXPECT_FALSE(b.ad->CanShowAd());
  a.ad->Show();  // while b is on screen
  // b is both on screen and used up; the message shows that being used up is reported for it,
  // while a gets the conflict with another ad.
  b.ad->Show();  // a second time
  Settle();
  EXPECT_EQ(ra.Items().back(), "failed: Another full-screen ad is already showing.");
  EXPECT_EQ(rb.Items().back(), "failed: The ad has already been shown.");

  b.ad->Destroy();
  EXPECT_FALSE(AdOverlayHost::IsShowing()) << "destroying an ad takes its overlay down";
}

TEST_F(FullScreenAdTest, LoadErrorsCarryTextAndCodeAndTestIdsLoadLikeAnyOther) {
  HouseAdScript::NextLoadFails("Scripted: no promotions today.", kErrorCodeNoFill);
  // Scripted outcomes queue up: the first load takes the failure, the next one the success.
  HouseAdScript::NextLoadSucceeds();
  auto failed = LoadAndWait<RewardedAd>(kRewardedTestId);
  ASSERT_FALSE(failed.ad);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->GetMessage(), "Scripted: no promotions today.");
  EXPECT_EQ(failed.error->GetCode(), kErrorCodeNoFill);

  auto s = FastSettings();
  s[AdFormat::Rewarded].fillRate = 0;  // the scripted success wins over the rates
  // Reconfiguring does not discard the scripted success that is still waiting.
  HouseNetwork::Configure(s);
  auto ok = LoadAndWait<RewardedAd>(kRewardedTestId);
  ASSERT_TRUE(ok.ad);
  EXPECT_EQ(ok.ad->GetResponseInfo().GetMediationAdapterClassName(), HouseNetwork::kAdapterClassName);
  EXPECT_EQ(ok.ad->GetResponseInfo().GetLoadedAdSourceName(), HouseNetwork::kSourceName);

  auto empty = LoadAndWait<InterstitialAd>("");
  ASSERT_TRUE(empty.error);
  EXPECT_EQ(empty.error->GetCode(), kErrorCodeInvalidRequest);
}

TEST_F(FullScreenAdTest, CompletionsCanBeDelayed) {
  HouseAdScript::DelayCompletions(std::chrono::milliseconds(150));
  // Taken before the load begins, so the measured time includes the whole delay. There is just a
  // lower bound, since the machine may add any amount on top.
  auto start = std::chrono::steady_clock::now();
  auto loaded = LoadAndWait<InterstitialAd>(kInterstitialTestId);
  EXPECT_TRUE(loaded.ad);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST_F(FullScreenAdTest, AppOpenAdsExpireFourHoursAfterLoading) {
  auto before = HouseNetwork::Now();
  auto loaded = LoadAndWait<AppOpenAd>("ca-app-pub-3940256099942544/3419835294");
  ASSERT_TRUE(loaded.ad);
  // The load time must fall between two readings of the network's own clock, which the script can
  // move.
  EXPECT_GE(loaded.ad->GetLoadTime(), before);
  EXPECT_LE(loaded.ad->GetLoadTime(), HouseNetwork::Now());
  // 3 h 59 min after loading the ad is still valid; the two minutes added below make it 4 h 1 min
  // and expire it.
  HouseAdScript::AdvanceClock(std::chrono::hours(3) + std::chrono::minutes(59));
  EXPECT_TRUE(loaded.ad->CanShowAd());
  HouseAdScript::AdvanceClock(std::chrono::minutes(2));
  EXPECT_TRUE(loaded.ad->IsExpired());
  EXPECT_FALSE(loaded.ad->CanShowAd());
  Recorder r;
  Record(*loaded.ad, r);
  loaded.ad->Show();
  Settle();
  // Showing an expired ad is reported through the failure event, and no opened event comes first.
  EXPECT_EQ(r.Items(), (std::vector<std::string>{"failed: The app-open ad has expired; load a new one."}));
}
