/*
 * Checks banner events, app-state notifications and SDK start-up through the order of recorded
 * strings. A test acts on the SDK, calls Settle so that pending work is raised, then compares the
 * recorder's contents. Work passes from the SDK's thread to the dispatcher and from there to the
 * handlers, so asserting before Settle could miss events.
 */
#include "AdsTestSupport.h"
#include "platform/ads_sdk/AppStateEventNotifier.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/SdkThread.h"

using namespace platform::ads;

namespace {
constexpr const char* kBannerTestId = "ca-app-pub-3940256099942544/6300978111";

// The handlers hold r by reference, so it must exist whenever one of them fires.
void Record(BannerView& b, Recorder& r) {
  b.OnBannerAdLoaded.Subscribe([&r] { r.Add("loaded"); });
  b.OnBannerAdLoadFailed.Subscribe([&r](LoadAdError e) { r.Add("load failed: " + e.GetMessage()); });
  b.OnAdImpressionRecorded.Subscribe([&r] { r.Add("impression"); });
  b.OnAdPaid.Subscribe([&r](AdValue v) { r.Add("paid " + std::to_string(v.valueMicros)); });
  b.OnAdClicked.Subscribe([&r] { r.Add("clicked"); });
  b.OnAdFullScreenContentOpened.Subscribe([&r] { r.Add("opened"); });
  b.OnAdFullScreenContentClosed.Subscribe([&r] { r.Add("closed"); });
}

void Settle() {
  // The SDK's thread goes first because its work may post to the dispatcher; draining before it is
  // idle could leave those posts behind.
  ASSERT_TRUE(SdkThread::Get().WaitIdle(std::chrono::seconds(5)));
  MainThreadDispatcher::Drain();
}
}  // namespace

using BannerTest = AdsSdkTest;

TEST_F(BannerTest, ImpressionOncePerLoadWhenVisibleAndHiddenBannersWaitForShow) {
  auto s = FastSettings();
  // eCPM is the price of a thousand impressions: 0.5 / 1000 = 0.0005 units, or 500 micros, hence
  // "paid 500" below.
  s[AdFormat::Banner].ecpm = 0.5;
  HouseNetwork::Configure(s);
  BannerView banner(kBannerTestId, AdSize::Banner(), AdPosition::Bottom);
  Recorder r;
  Record(banner, r);

  // Hidden before the load, so the load alone cannot count as an impression.
  banner.Hide();
  banner.LoadAd({});
  Settle();
  EXPECT_TRUE(banner.IsLoaded());
  EXPECT_EQ(r.Items(), (std::vector<std::string>{"loaded"})) << "a hidden banner records no impression";

  banner.Show();
  // Hiding and showing again must not add a second impression for the same load.
  banner.Hide();
  banner.Show();
  Settle();
  EXPECT_EQ(r.Items(), (std::vector<std::string>{"loaded", "impression", "paid 500"}));

  banner.Tap();
  banner.DismissPromotion();
  Settle();
  // Three earlier events plus clicked, opened and closed make six.
  EXPECT_EQ(r.Items().size(), 6u);
  EXPECT_EQ(r.Items()[3], "clicked");
  EXPECT_EQ(r.Items()[4], "opened");
  EXPECT_EQ(r.Items()[5], "closed");

  banner.LoadAd({});  // a new load is a new impression
  Settle();
  // Six plus loaded, impression and paid make nine: the new load starts a fresh impression.
  EXPECT_EQ(r.Items().size(), 9u);
  EXPECT_EQ(r.Items().back(), "paid 500");
}

TEST_F(BannerTest, CollapsibleExtraPositionsSizesAndFailures) {
  BannerView banner(kBannerTestId, AdSize::AnchoredAdaptiveForCurrentOrientation(360), AdPosition::Top);
  EXPECT_EQ(banner.GetAdSize().kind, AdSize::Kind::AnchoredAdaptive);
  EXPECT_EQ(banner.GetAdSize().width, 360);
  // The adaptive height is derived from the width, so the test checks a range, not one value.
  EXPECT_GE(banner.GetAdSize().height, 50);
  EXPECT_LE(banner.GetAdSize().height, 90);
  EXPECT_EQ(AdSize::MediumRectangle().height, 250);

  Recorder r;
  Record(banner, r);
  banner.LoadAd(AdRequest().AddExtra("collapsible", "bottom"));
  Settle();
  EXPECT_TRUE(banner.IsCollapsible());
  // Being collapsible follows the latest load, so a request without the extra clears it.
  banner.LoadAd({});
  Settle();
  EXPECT_FALSE(banner.IsCollapsible());

  banner.SetPosition(40, 900);
  EXPECT_EQ(banner.position(), AdPosition::Custom);
  EXPECT_EQ(banner.y(), 900);
  banner.SetPosition(AdPosition::Center);
  EXPECT_EQ(banner.position(), AdPosition::Center);

  HouseAdScript::NextLoadFails("Scripted: banner slot empty.");
  banner.LoadAd({});
  Settle();
  EXPECT_EQ(r.Items().back(), "load failed: Scripted: banner slot empty.");

  banner.Destroy();
  EXPECT_FALSE(banner.IsVisible());
  banner.LoadAd({});
  // The warning is logged during the LoadAd call itself, so no Settle is needed first.
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "banner was loaded after it had been destroyed"));
}

TEST_F(BannerTest, AnswerToAnOlderLoadIsDroppedAfterDestroy) {
  // Declared outside the banner's scope, so an event raised after the banner is gone would still
  // be recorded and fail the test.
  Recorder r;
  {
    auto banner = std::make_unique<BannerView>(kBannerTestId, AdSize::Banner(), AdPosition::Bottom);
    Record(*banner, r);
    // Holds the answer back long enough for the banner to be destroyed while the load is pending.
    HouseAdScript::DelayCompletions(std::chrono::milliseconds(50));
    banner->LoadAd({});
  }  // destroyed before the answer
  Settle();
  EXPECT_EQ(r.Size(), 0u);
}

using AppStateTest = AdsSdkTest;

TEST_F(AppStateTest, FocusChangesRaiseEachStateOnceInOrder) {
  Recorder r;
  // The event is static and outlives the test, so the id is kept to unsubscribe before r goes
  // away.
  int id = AppStateEventNotifier::AppStateChanged.Subscribe(
      [&r](AppState s) { r.Add(s == AppState::Foreground ? "foreground" : "background"); });
  AppStateEventNotifier::NotifyAppState(AppState::Foreground);  // already there
  AppStateEventNotifier::NotifyAppState(AppState::Background);
  // A repeated state is not a change, so four notifications yield two events.
  AppStateEventNotifier::NotifyAppState(AppState::Background);
  AppStateEventNotifier::NotifyAppState(AppState::Foreground);
  Settle();
  AppStateEventNotifier::AppStateChanged.Unsubscribe(id);
  EXPECT_EQ(r.Items(), (std::vector<std::string>{"background", "foreground"}));
}

using InitializationTest = AdsSdkTest;

TEST_F(InitializationTest, ReportsEveryAdapterWithItsState) {
  MobileAds::SetAdapters({{"platform.ads.HouseNetworkAdapter", {AdapterState::Ready, "ok", 0}},
                          {"BrokenAdapter", {AdapterState::NotReady, "missing library", 0}}});
  std::mutex m;
  std::optional<InitializationStatus> status;
  MobileAds::Initialize([&](InitializationStatus s) {
    std::lock_guard lock(m);
    status = s;
  });
  ASSERT_TRUE(WaitUntil([&] {
    // The completion may write status from another thread, so reads share its mutex.
    std::lock_guard lock(m);
    return status.has_value();
  }));
  EXPECT_TRUE(MobileAds::IsInitialized());
  std::lock_guard lock(m);
  auto& map = status->getAdapterStatusMap();
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("platform.ads.HouseNetworkAdapter").initializationState, AdapterState::Ready);
  EXPECT_EQ(map.at("BrokenAdapter").initializationState, AdapterState::NotReady);
  EXPECT_EQ(map.at("BrokenAdapter").description, "missing library");
  // An unknown class name gives a null pointer, not a default status.
  EXPECT_EQ(status->getAdapterStatusForClassName("Nobody"), nullptr);
}

TEST_F(InitializationTest, RequestConfigurationIsKept) {
  // No wait is needed here: the configuration can be read back as soon as it is set.
  RequestConfiguration c;
  c.testDeviceIds = {"desk-1"};
  c.tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::True;
  c.maxAdContentRating = MaxAdContentRating::G;
  MobileAds::SetRequestConfiguration(c);
  auto got = MobileAds::GetRequestConfiguration();
  EXPECT_EQ(got.testDeviceIds, c.testDeviceIds);
  EXPECT_EQ(got.tagForUnderAgeOfConsent, TagForUnderAgeOfConsent::True);
  EXPECT_EQ(got.maxAdContentRating, MaxAdContentRating::G);
}
