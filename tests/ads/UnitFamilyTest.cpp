#include "AdsFixture.h"
#include "ads/AdMobInitialization.h"
#include "ads/AppOpenedAd.h"
#include "ads/BannerAd.h"
#include "ads/InterstitialRewardedAd.h"
#include "ads/InterstitiallAd.h"
#include "ads/RewardeddAd.h"
#include "platform/engine/ui/RectTransform.h"

using namespace Vantoro::AdMob;
using platform::ads::AdFormat;
using platform::ads::AdPosition;
using platform::ads::HouseAdScript;

namespace {

class UnitFamilyTest : public AdsTest {
 protected:
  // Unit ids of a format's owner, set before the first loads go out.
  template <class Owner>
  void SetUnits(Owner* o, std::vector<std::pair<std::string, bool>> units) {
    o->_units.clear();
    for (auto& [id, excluded] : units) {
      typename Owner::Unit u;
      u.AdUnitID = id;
      u.ExcludeFromAutoplay = excluded;
      o->_units.push_back(std::move(u));
    }
    o->_adIDIndex = 0;
    o->_lastAdIndex = 0;
  }
  // Starts the layer with nothing loaded by the scene's first-load list.
  // The remote values are in before any test load goes out: the ads switch
  // "AllAds" reads as off until they are, and a banner answered earlier
  // would be hidden as soon as it loads. The fetch gets an empty answer
  // (the scene's defaults stand) unless the test gave one.
  void StartQuiet() {
    if (!platform::analytics::Script::FetchAnswer()) Remote("{}");
    LoadScene(0);
    engine::Debug::SetEnabled(true);
    ASSERT_TRUE(Ads());
    Ads()->adMobInit()->_onInitializedEvents.clear();
    ASSERT_TRUE(Until([&] { return Ads()->CanShowAd() && Vantoro::Firebase::FirebaseManager::Main->dataLoaded(); }));
  }
};

// Rotation over [A, B excluded, C] with every load failing: the owner retries
// through the rotation, waiting 2, 4, 8, 16, 32, then 64 s of game time.
TEST_F(UnitFamilyTest, AutomaticLoadsRotateAndBackOffExponentially) {
  StartQuiet();
  auto* owner = Ads()->rewardedOwner();
  SetUnits(owner, {{"A", false}, {"B", true}, {"C", false}});
  network[AdFormat::Rewarded].fillRate = 0;
  Configure();
  Ads()->LoadRewardedAd(-1);
  std::vector<std::pair<std::string, double>> requests;
  size_t seen = 0;
  double t0 = engine::Time::timeAsDouble;
  while (requests.size() < 8 && engine::Time::timeAsDouble - t0 < 400) {
    Pump(1, 0.1);
    auto loads = LoadsOf(AdFormat::Rewarded);
    for (; seen < loads.size(); ++seen) requests.push_back({loads[seen], engine::Time::timeAsDouble - t0});
  }
  ASSERT_EQ(requests.size(), 8u);
  std::vector<std::string> ids;
  for (auto& r : requests) ids.push_back(r.first);
  EXPECT_EQ(ids, (std::vector<std::string>{"A", "C", "A", "C", "A", "C", "A", "C"}));
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 1; i < requests.size(); ++i)
    EXPECT_NEAR(requests[i].second - requests[i - 1].second, expected[i - 1], 0.45) << "retry " << i;
  EXPECT_EQ(owner->adRequestsSent(), 7);

  // One success resets the counter: the next failure waits 2 s again.
  network[AdFormat::Rewarded].fillRate = 1;
  Configure();
  ASSERT_TRUE(Until([&] { return owner->adRequestsSent() == 0; }, 2000, 0.25));
}

// Which unit a load or a show takes, by index and rotation, per format.
TEST_F(UnitFamilyTest, ExplicitAndAutomaticIndicesChooseTheirUnits) {
  StartQuiet();
  auto* rewarded = Ads()->rewardedOwner();
  auto* inter = Ads()->rewardedInterstitialOwner();
  SetUnits(rewarded, {{"A", false}, {"B", true}, {"C", false}});
  SetUnits(inter, {{"A", false}, {"B", true}, {"C", false}});

  // Explicit load of an excluded unit: it loads; only the rewarded
  // interstitial moves its last chosen unit to it.
  Ads()->LoadRewardedAd(1);
  Ads()->LoadRewardedInterstitialAd(1);
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(1) && Ads()->IsRewardedInterstitialAvailable(1); }));
  EXPECT_EQ(rewarded->lastAdIndex(), 0);
  EXPECT_EQ(inter->lastAdIndex(), 1);

  // Automatic loads: rewarded rotation rests on a unit it may choose (A, C);
  // the short form steps onto the excluded unit and skips it next time.
  Ads()->LoadRewardedAd(-1);
  Ads()->LoadRewardedInterstitialAd(-1);
  Pump(4);
  EXPECT_EQ(rewarded->lastAdIndex(), 0);
  EXPECT_EQ(rewarded->adIDIndex(), 2);
  EXPECT_EQ(inter->adIDIndex(), 1);

  // The cursor's unit already ready: no request, no callback; the last
  // chosen unit moves there.
  Ads()->LoadRewardedAd(-1);  // C
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(2); }));
  rewarded->_adIDIndex = 2;
  size_t before = LoadsOf(AdFormat::Rewarded).size();
  int called = 0;
  Ads()->LoadRewardedAd(-1, [&] { ++called; }, [&] { ++called; }, [&] { ++called; });
  Pump(4);
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded).size(), before);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(rewarded->lastAdIndex(), 2);
  EXPECT_TRUE(log.Contains("Rewarded Ad already loaded at Index : 2 with ID : C"));

  // Every unit excluded: no automatic load at all.
  SetUnits(Ads()->interstitialOwner(), {{"X", true}, {"Y", true}});
  Ads()->LoadInterstitialAd(-1);
  Pump(3);
  EXPECT_TRUE(LoadsOf(AdFormat::Interstitial).empty());
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Every Interstitial ad unit is excluded from autoplay"));
}

// An explicit load retries its own unit with back-off; an instant load does
// not retry; a burst of loads for one unit sends one request.
TEST_F(UnitFamilyTest, ExplicitLoadsRetryTheirUnitAndOneRequestIsOutAtATime) {
  StartQuiet();
  SetUnits(Ads()->interstitialOwner(), {{"I0", false}, {"I1", false}});
  HouseAdScript::HoldCompletions(true);
  for (int i = 0; i < 5; ++i) Ads()->LoadInterstitialAd(1);
  Pump(3);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (std::vector<std::string>{"I1"}));
  HouseAdScript::NextLoadFails("no fill");
  HouseAdScript::HoldCompletions(false);
  HouseAdScript::ReleaseHeldCompletions();
  Pump(3);
  Seconds(1.9);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial).size(), 1u);
  Pump(20);
  Seconds(0.3);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (std::vector<std::string>{"I1", "I1"})) << "the same unit, 2 s later";
  ASSERT_TRUE(Until([&] { return Ads()->IsInterstitialAvailable(1); }));

  int failed = 0;
  HouseAdScript::NextLoadFails("no fill");
  Ads()->InstantRewardedAd(0, {}, {}, [&] { ++failed; });
  Pump(4);
  size_t n = LoadsOf(AdFormat::Rewarded).size();
  Seconds(70);
  Pump(2);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded).size(), n) << "an instant load is not retried";
}

// In a development build every request uses the sample unit id of its format.
TEST_F(UnitFamilyTest, DevelopmentBuildsRequestTheSampleUnits) {
  StartQuiet();
  engine::Application::SetDevelopmentBuild(true);
  Ads()->LoadRewardedAd(-1);
  Ads()->LoadInterstitialAd(-1);
  Ads()->LoadRewardedInterstitialAd(-1);
  Ads()->LoadAppOpenAd(0, false);
  Ads()->DisplayBannerAd(0);
  Pump(4);
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded), (std::vector<std::string>{RewardeddAd::TEST_AD_ID}));
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (std::vector<std::string>{InterstitiallAd::TEST_AD_ID}));
  EXPECT_EQ(LoadsOf(AdFormat::RewardedInterstitial), (std::vector<std::string>{InterstitialRewardedAd::TEST_AD_ID}));
  EXPECT_EQ(LoadsOf(AdFormat::AppOpen), (std::vector<std::string>{AppOpenedAd::TEST_AD_ID}));
  EXPECT_EQ(LoadsOf(AdFormat::Banner), (std::vector<std::string>{BannerAd::TEST_AD_ID}));
}

// Banners: sizes and positions from the scene, moves that do not outlive a
// reload, hidden while ads are off, collapsible requests that never retry.
TEST_F(UnitFamilyTest, BannersTakeTheirSizePositionAndVisibility) {
  StartQuiet();
  auto* banners = Ads()->bannerOwner();
  ASSERT_EQ(banners->_bannerAdUnits.size(), 3u);
  for (int i = 0; i < 3; ++i) Ads()->DisplayBannerAd(i);
  ASSERT_TRUE(Until([&] {
    for (int i = 0; i < 3; ++i)
      if (!banners->view(i) || !banners->view(i)->IsLoaded()) return false;
    return true;
  }));
  struct Case {
    AdPosition position;
    platform::ads::AdSize::Kind kind;
  };
  const Case cases[] = {{AdPosition::Bottom, platform::ads::AdSize::Kind::Standard},
                        {AdPosition::Top, platform::ads::AdSize::Kind::AnchoredAdaptive},
                        {AdPosition::Center, platform::ads::AdSize::Kind::MediumRectangle}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(banners->view(i)->position(), cases[i].position) << i;
    EXPECT_EQ(banners->view(i)->GetAdSize().kind, cases[i].kind) << i;
    EXPECT_TRUE(banners->view(i)->IsVisible()) << i;
  }
  Pump(2);
  auto strips = [] {
    std::vector<engine::RectTransform*> out;
    for (auto* t : engine::FindObjectsOfType<engine::RectTransform>())
      if (t->gameObject()->name == "Strip") out.push_back(t);
    return out;
  };
  auto drawn = strips();
  ASSERT_EQ(drawn.size(), 3u) << "each visible banner is drawn as a strip";
  std::vector<std::pair<float, float>> anchors;
  for (auto* t : drawn) anchors.push_back({t->anchorMin().x, t->anchorMin().y});
  std::sort(anchors.begin(), anchors.end());
  EXPECT_EQ(anchors, (std::vector<std::pair<float, float>>{{0.5f, 0.f}, {0.5f, 0.5f}, {0.5f, 1.f}}));
  Ads()->SetBannerAdPosition(0, AdPosition::Top);
  EXPECT_EQ(banners->view(0)->position(), AdPosition::Top);
  Ads()->ToggleBannerAd(-1, false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(banners->view(i)->IsVisible());
  Pump(2);
  EXPECT_TRUE(strips().empty()) << "hidden banners are not drawn";
  Ads()->ToggleBannerAd(-1, true);
  Ads()->DisplayBannerAd(0);
  ASSERT_TRUE(Until([&] { return banners->view(0) && banners->view(0)->IsLoaded(); }));
  EXPECT_EQ(banners->view(0)->position(), AdPosition::Bottom) << "a reload takes the configured position again";

  // A collapsible request carries "collapsible" = "bottom"; its failure is not retried.
  HouseAdScript::NextLoadFails("no fill");
  Ads()->CollapsibleBannerAd(2);
  Pump(4);
  auto loads = HouseAdScript::Loads();
  ASSERT_FALSE(loads.empty());
  EXPECT_EQ(loads.back().extras.at("collapsible"), "bottom");
  size_t n = LoadsOf(AdFormat::Banner).size();
  Seconds(70);
  Pump(2);
  EXPECT_EQ(LoadsOf(AdFormat::Banner).size(), n);
  for (auto& r : loads) {
    if (r.adUnitId != "house-banner-2") {
      EXPECT_EQ(r.extras.count("collapsible"), 0u);
    }
  }
}

TEST_F(UnitFamilyTest, BannerLoadedWhileAdsAreOffStaysHiddenUntilShown) {
  Remote(R"({"AllAds": false})");
  LoadScene(0);
  Ads()->adMobInit()->_onInitializedEvents.clear();
  ASSERT_TRUE(Until([&] {
    return Ads()->CanShowAd() && Vantoro::Firebase::FirebaseManager::Main->dataLoaded();
  }));
  int impressions = 0;
  Ads()->DisplayBannerAd(0, {}, {}, {}, [&] { ++impressions; });
  auto* banners = Ads()->bannerOwner();
  ASSERT_TRUE(Until([&] { return banners->view(0) && banners->view(0)->IsLoaded(); }));
  Pump(4);
  EXPECT_FALSE(banners->view(0)->IsVisible());
  // Created hidden: a banner the game does not show is never paid for.
  EXPECT_EQ(impressions, 0);
  EXPECT_TRUE(Records("attribution").empty()) << "no attribution record for a hidden banner";
  Ads()->ToggleBannerAd(-1, true);
  EXPECT_TRUE(banners->view(0)->IsVisible());
  Pump(4);
  EXPECT_EQ(impressions, 1);
  EXPECT_EQ(Records("attribution").size(), 1u);
}

}  // namespace
