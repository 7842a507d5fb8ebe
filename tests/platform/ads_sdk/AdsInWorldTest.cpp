#include <thread>

#include "AdsTestSupport.h"
#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/ads_sdk/AdsFrameSystem.h"
#include "platform/ads_sdk/ConsentForm.h"
#include "platform/ads_sdk/ConsentInformation.h"
#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/InterstitialAd.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/ads_sdk/TemplateOverlayPresenter.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "support/WorldFixture.h"
#include "support/Polling.h"

using namespace platform::ads;

namespace {
class AdsInWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::PlayerPrefs::UseStore(nullptr);
    HouseAdScript::Reset();
    HouseNetwork::Configure(FastSettings());
  }
  void TearDown() override {
    HouseAdScript::Reset();
    // The first test stops game time; left at 0, this global would carry over into later tests.
    engine::Time::timeScale = 1;
    WorldTest::TearDown();
  }
  // Runs frames, giving the SDK's thread real time, until `done`.
  bool FramesUntil(const std::function<bool()>& done) {
    // Up to 5000 tries with a 1 ms pause allow roughly five seconds before giving up with false.
    // Sleeping alone would not do, because main-thread events are delivered by running frames.
    return tltest::PollUntil(done, {.tries = 5000, .pause = std::chrono::milliseconds(1), .step = [this] { Frames(1); }});
  }
  engine::GameObject* Element(const std::string& path) {
    // The cast gives null when nothing is showing or another kind of presenter is, and the caller
    // then gets null. The path is looked up anew on each call, so no pointer is kept to an overlay
    // that may have closed.
    auto* p = dynamic_cast<TemplateOverlayPresenter*>(AdOverlayHost::CurrentPresenter());
    if (!p || !p->root()) return nullptr;
    auto* t = p->root()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
};
}  // namespace

TEST_F(AdsInWorldTest, MainThreadEventsArriveInFramesAndTheOverlayCountsRealTimeWhilePaused) {
  auto s = FastSettings();
  s.promotions = {{"Try the gold tram!", "#f2c230", "Ads/Art/harbour_ferries"}};
  s[AdFormat::Rewarded].countdownSeconds = 2;
  HouseNetwork::Configure(s);
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  ASSERT_NE(world->FindSystem<AdsFrameSystem>(), nullptr);

  std::shared_ptr<RewardedAd> ad;
  std::thread::id thread;
  RewardedAd::Load("ca-app-pub-3940256099942544/5224354917", {}, [&](auto a, auto) {
    ad = a;
    thread = std::this_thread::get_id();
  });
  ASSERT_TRUE(FramesUntil([&] { return ad != nullptr; }));
  EXPECT_EQ(thread, std::this_thread::get_id());

  std::vector<std::string> events;
  ad->OnAdFullScreenContentOpened.Subscribe([&] { events.push_back("opened"); });
  ad->OnAdFullScreenContentClosed.Subscribe([&] { events.push_back("closed"); });
  engine::Time::timeScale = 0;  // the game pauses behind the ad
  ad->Show([&](Reward) { events.push_back("reward"); });

  engine::GameObject* title = Element("Panel/Title");
  ASSERT_NE(title, nullptr) << "the overlay template was not instantiated";
  EXPECT_EQ(title->GetComponent<engine::Text>()->text, "Try the gold tram!");
  auto* picture = Element("Panel/Picture")->GetComponent<engine::Image>();
  ASSERT_NE(picture->sprite, nullptr) << "the promotion's poster was not loaded";
  EXPECT_EQ(picture->color, engine::Color::white()) << "a poster is shown untinted";
  // Before the reward the close control shows its cross, dimmed, and no label.
  auto* closeIcon = Element("Panel/Close/Icon");
  ASSERT_NE(closeIcon, nullptr);
  EXPECT_NE(closeIcon->GetComponent<engine::Image>()->sprite, nullptr);
  EXPECT_EQ(Element("Panel/Close/Label")->GetComponent<engine::Text>()->text, "");

  Seconds(1.0);
  EXPECT_EQ(Element("Panel/Countdown")->GetComponent<engine::Text>()->text, "Reward in 1");
  ASSERT_TRUE(FramesUntil([&] { return events.size() >= 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward"}));
  EXPECT_EQ(Element("Panel/Close/Label")->GetComponent<engine::Text>()->text, "Close");

  Element("Panel/Close")->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(AdOverlayHost::IsShowing());
  ASSERT_TRUE(FramesUntil([&] { return events.size() == 3; }));
  EXPECT_EQ(events.back(), "closed");
}

TEST_F(AdsInWorldTest, ConsentFormTemplateTakesTheAnswer) {
  consent::ConsentRequestParameters p;
  // Places the device in the EEA for the test, where consent is required, so the form is shown
  // wherever the test runs.
  p.consentDebugSettings.debugGeography = consent::DebugGeography::Eea;
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  bool updated = false;
  consent::ConsentInformation::Update(p, [&](auto) { updated = true; });
  ASSERT_TRUE(FramesUntil([&] { return updated; }));
  bool done = false;
  // Becomes true only if the callback brings no error, so a failed form ends in a timeout below
  // and not in a pass.
  consent::ConsentForm::LoadAndShowConsentFormIfRequired([&](auto e) { done = !e; });
  // Loading takes time on the SDK's side, so the button can be looked up only after the form is
  // showing.
  ASSERT_TRUE(FramesUntil([] { return consent::ConsentForm::Showing() != nullptr; }));
  auto* presenter = dynamic_cast<TemplateOverlayPresenter*>(consent::ConsentForm::ShowingPresenter());
  ASSERT_TRUE(presenter && presenter->root());
  presenter->root()->transform()->Find("Panel/Accept")->gameObject()->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(FramesUntil([&] { return done; }));
  EXPECT_EQ(consent::ConsentInformation::GetConsentStatus(), consent::ConsentStatus::Obtained);
  // The answer must also reach PlayerPrefs, not just the status held by the SDK.
  EXPECT_EQ(engine::PlayerPrefs::GetString(consent::ConsentInformation::kChoiceKey), "accepted");
}

// Headless frames take no real time: on the game's clock an answer comes at
// the first frame its latency has passed, events after it keep their order,
// and the app-open ad ages by the game's seconds.
TEST_F(AdsInWorldTest, OnTheGameClockAnswersComeAtTheFrameTheirLatencyEnds) {
  EventDelivery::UseGameClock(true);
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  auto s = FastSettings();
  s[AdFormat::Interstitial].latencyMs = 290;
  s[AdFormat::Rewarded].latencyMs = 90;
  HouseNetwork::Configure(s);
  Frames(1);
  const double asked = engine::Time::unscaledTimeAsDouble;
  Recorder r;
  std::vector<double> at;
  InterstitialAd::Load("interstitial", {}, [&](auto ad, auto) {
    r.Add(ad ? "interstitial" : "no interstitial");
    at.push_back(engine::Time::unscaledTimeAsDouble - asked);
  });
  RewardedAd::Load("rewarded", {}, [&](auto ad, auto) {
    r.Add(ad ? "rewarded" : "no rewarded");
    at.push_back(engine::Time::unscaledTimeAsDouble - asked);
  });
  // However long the machine takes over them, 17 frames are 0.283 s.
  for (int i = 0; i < 17; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 350 : 0));
    Frames(1);
  }
  EXPECT_EQ(r.Items(), std::vector<std::string>{"rewarded"});
  Frames(1);
  EXPECT_EQ(r.Items(), (std::vector<std::string>{"rewarded", "interstitial"}));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 6.0 / 60, 1e-6);
  EXPECT_NEAR(at[1], 18.0 / 60, 1e-6);

  const auto before = HouseNetwork::Now();
  Seconds(2);
  EXPECT_NEAR(std::chrono::duration<double>(HouseNetwork::Now() - before).count(), 2.0, 1e-6);
}
