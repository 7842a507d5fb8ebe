// A scripted session of the game's ad controls, each played by a small
// caller that uses the request contract as the game's controls do: the
// revive after a crash, the level skip, the shield, the double reward and
// the interstitial after a win. It prints each ad and its outcome.
#include <iostream>

#include "AdsFixture.h"
#include "ads/RewardeddAd.h"

using platform::ads::AdFormat;
using platform::ads::HouseAdScript;

namespace {

class AdScriptTest : public AdsTest {
 protected:
  struct Control {
    std::string name;
    std::string outcome = "no answer";
    int rewards = 0;
  };
  // Presses a rewarded control and lets the ad (if any) run to its close.
  void Press(Control& c) {
    auto* m = Fallback();
    Vantoro::Firebase::FirebaseManager::Main->LogEvent(c.name + "_click");
    m->ShowRewarded(-1, true, {}, [&] { if (c.outcome == "watching") c.outcome = "closed without reward"; },
                    [&] {
                      c.outcome = "failed to show";
                      Vantoro::Firebase::FirebaseManager::Main->LogEvent(c.name + "_Failed");
                    },
                    [&] {
                      ++c.rewards;
                      c.outcome = "rewarded";
                    });
    Pump(4);
    if (OnScreen()) {
      if (c.outcome == "no answer") c.outcome = "watching";
      WatchAndClose();
    }
    Pump(4);
    std::cout << "  " << c.name << ": " << c.outcome << "\n";
  }
  void Session(const char* title, const std::function<void()>& before) {
    std::cout << title << "\n";
    for (auto& c : controls) {
      before();
      Press(c);
    }
  }
  std::vector<Control> controls = {{"revive"}, {"skip_level"}, {"shield"}, {"double_reward"}};
};

TEST_F(AdScriptTest, FullFillPaysEveryControlOnce) {
  StartAds();
  Session("100 % fill:", [&] { ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(-1); })); });
  for (auto& c : controls) {
    EXPECT_EQ(c.rewards, 1) << c.name;
    EXPECT_EQ(c.outcome, "rewarded") << c.name;
  }
  EXPECT_EQ(Count("fallback_rewarded_showed"), 4);
  EXPECT_EQ(Count("fallback_rewarded_close"), 4);

  // A show that fails: every control hears its failure and pays nothing.
  for (auto& c : controls) c = {c.name};
  Session("shows failing:", [&] {
    ASSERT_TRUE(Until([&] { return Ads()->IsRewardedAvailable(-1); }));
    HouseAdScript::NextShowFails("the ad could not be presented");
  });
  for (auto& c : controls) {
    EXPECT_EQ(c.rewards, 0) << c.name;
    EXPECT_EQ(Count(c.name + "_Failed"), 1) << c.name;
  }
  EXPECT_EQ(Count("fallback_rewarded_failed"), 4);
}

TEST_F(AdScriptTest, NoFillLeavesEveryControlUsableWithoutAReward) {
  for (auto& f : network.formats) f.fillRate = 0;
  Configure();
  StartAds();
  Seconds(5);
  Session("0 % fill:", [] {});
  for (auto& c : controls) {
    EXPECT_EQ(c.rewards, 0) << c.name;
    EXPECT_EQ(c.outcome, "no answer") << c.name;
    EXPECT_EQ(Count(c.name + "_click"), 1) << "the control still works: " << c.name;
  }
  EXPECT_EQ(Count("rewarded_not_available"), 4);
  EXPECT_EQ(Count("RVD_AdNotAvailable4"), 1);
  EXPECT_EQ(Count("fallback_rewarded"), 0);
  EXPECT_FALSE(OnScreen());
  EXPECT_EQ(engine::Time::timeScale, 1.f);
}

}  // namespace
