#include "AdsFixture.h"
#include "ads/RewardeddAd.h"
#include "flow/GamePlay.h"
#include "platform/engine/prefs/PlayerPrefs.h"

using platform::ads::AdFormat;
using platform::ads::HouseAdScript;

namespace {

class RewardedFlowTest : public AdsTest {
 protected:
  // A small caller: what a revive or double-reward button does with the contract.
  struct Caller {
    std::vector<std::string> seen;
    int rewards = 0;
    void Ask(FallbackAdsManager* m) {
      // The callbacks capture this Caller by pointer, so it must outlive the ad.
      m->ShowRewarded(-1, true, [this] { seen.push_back("viewSuccess"); }, [this] { seen.push_back("close"); },
                      [this] { seen.push_back("viewFail"); },
                      [this] {
                        seen.push_back("reward");
                        ++rewards;
                      });
    }
  };
};

TEST_F(RewardedFlowTest, RewardedAdShowsPaysOnceAndTheNextUnitLoads) {
  StartAds();
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(-1); })) << "the first rewarded load after initialisation";
  Caller c;
  c.Ask(Fallback());
  Pump(4);
  ASSERT_TRUE(OnScreen());
  WatchAndClose();
  // The whole list is compared, so a viewFail or a second reward also fails here.
  EXPECT_EQ(c.seen, (std::vector<std::string>{"viewSuccess", "reward", "close"}));
  EXPECT_EQ(c.rewards, 1);
  auto ev = Events();
  // An absent name gives ev.size(): among 4 events a missing close yields 4 and still passes the
  // less-than checks, hence the last expectation.
  auto pos = [&](const std::string& n) { return std::find(ev.begin(), ev.end(), n) - ev.begin(); };
  EXPECT_LT(pos("rewarded_click"), pos("fallback_rewarded"));
  EXPECT_LT(pos("fallback_rewarded"), pos("fallback_rewarded_showed"));
  EXPECT_LT(pos("fallback_rewarded_showed"), pos("fallback_rewarded_close"));
  EXPECT_NE(pos("fallback_rewarded_close"), ptrdiff_t(ev.size()));
}

// The skip's ad pays with the next level, which is loaded behind the ad: its
// close is still counted, as the level interstitials' are.
TEST_F(RewardedFlowTest, TheSkipsAdIsCountedClosedAfterTheNextLevelLoadedBehindIt) {
  engine::PlayerPrefs::SetInt("LevelCompleteFailNo", 4);
  engine::PlayerPrefs::SetInt("LevelIndex", 5);
  StartAds();
  ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(-1); }));
  engine::Ref<GamePlay> before = GamePlay::instance.get();
  ASSERT_TRUE(before);
  before->SkipLevel();
  ASSERT_TRUE(Until([&] { return OnScreen() != nullptr; }, 300));
  ASSERT_TRUE(Until([&] { return GamePlay::instance && GamePlay::instance.get() != before.get(); }, 900))
      << "the reward loads the next level while the ad is up";
  WatchAndClose();
  Pump(4);
  EXPECT_EQ(Count("SkipLevel5_Showed"), 1);
  EXPECT_EQ(Count("SkipLevel6_Received"), 1);
  EXPECT_EQ(Count("SkipLevel6_closed"), 1);
}

}  // namespace
