// The unique-click window shared by the game screen and the ad requests:
// how each kind counts its game time frame by frame, reopening, and the
// offline click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/FallbackAdsManager.h"
#include "ads/UniqueClickWindow.h"
#include "flow/GamePlay.h"
#include "services/ConnectionDetector.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class Clicks : public Component, public ads::UniqueClickWindow {
 public:
  explicit Clicks(bool firstFrameCounted = false)
      : UniqueClickWindow(firstFrameCounted ? FirstFrame::Counted : FirstFrame::NotCounted) {}
  void Open() { OpenWindow(*this); }
  void Click() {
    LogRewardedClick(*this, [this](const std::string& e) { logged.push_back(e); });
  }
  std::vector<std::string> logged;
};
// A window whose opening frame's game time counts.
class CountingClicks : public Clicks {
 public:
  CountingClicks() : Clicks(true) {}
};

class UniqueClickWindowTest : public GameTest {
 protected:
  struct Step {
    float elapsed;
    bool open;
  };
  // Opens `w` after a frame of 1/8 s, then runs frames of `dts` seconds,
  // noting the window after the opening and after each frame. Every figure
  // is a power of two, so the sums are exact.
  template <class Owner>
  std::vector<Step> Run(Owner& w, const std::vector<double>& dts) {
    w.EventTimerVal = 0.25f;
    Frames(1, 0.125);
    w.StartEventTimer();
    std::vector<Step> steps{{w.EventTimer, w.IsEventTimerDeactive}};
    for (double dt : dts) {
      Frames(1, dt);
      steps.push_back({w.EventTimer, w.IsEventTimerDeactive});
    }
    return steps;
  }
  static void ExpectSteps(const std::vector<Step>& got, const std::vector<Step>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].elapsed, want[i].elapsed) << "step " << i;
      EXPECT_EQ(got[i].open, want[i].open) << "step " << i;
    }
  }
};

TEST_F(UniqueClickWindowTest, EachKindCountsItsFramesAsBefore) {
  const std::vector<double> dts = {0.0625, 0.0625, 0.125, 0.0625};
  // The game screen's window starts counting with the frame after it opens,
  // and closes in the frame that reaches its length.
  auto* screen = GameObject::Create("Game Manager")->AddComponent<GamePlay>();
  ExpectSteps(Run(*screen, dts), {{0, true}, {0.0625f, true}, {0.125f, true}, {0.25f, false}, {0.25f, false}});

  // The ad requests' window counts the opening frame at once, and closes in
  // the frame after the one that reached its length.
  auto* requests = GameObject::Create("Ad Requests")->AddComponent<FallbackAdsManager>();
  ExpectSteps(Run(*requests, dts), {{0.125f, true}, {0.1875f, true}, {0.25f, true}, {0.25f, false}, {0.25f, false}});
}

TEST_F(UniqueClickWindowTest, ReopeningStartsAgainFromNothingAndCountsEachFrameOnce) {
  for (bool counted : {false, true}) {
    SCOPED_TRACE(counted ? "first frame counted" : "first frame not counted");
    Clicks* w = counted ? GameObject::Create("w")->AddComponent<CountingClicks>()
                        : GameObject::Create("w")->AddComponent<Clicks>();
    w->EventTimerVal = 1;
    Frames(1, 0.125);
    w->Open();
    Frames(2, 0.125);
    w->Open();
    const float opened = w->EventTimer;
    EXPECT_FLOAT_EQ(opened, counted ? 0.125f : 0.f);
    Frames(3, 0.125);
    EXPECT_FLOAT_EQ(w->EventTimer, opened + 0.375f) << "the first window's routine was stopped";
    EXPECT_TRUE(w->IsEventTimerDeactive);
    Frames(8, 0.125);
    EXPECT_FALSE(w->IsEventTimerDeactive);
  }
}

TEST_F(UniqueClickWindowTest, AnOfflineClickIsCountedAsOfflineOnlyAndOpensNoWindow) {
  ASSERT_FALSE(Vantoro::Networking::ConnectionDetector::Main) << "no connectivity service: offline";
  auto* w = GameObject::Create("w")->AddComponent<Clicks>();
  w->Click();
  w->Click();
  EXPECT_EQ(w->logged, (std::vector<std::string>{"Game_RVD_Offline_Click", "Game_RVD_Offline_Click"}));
  EXPECT_FALSE(w->IsEventTimerDeactive);
}

}  // namespace
