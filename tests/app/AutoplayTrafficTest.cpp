#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/PlayerInput.h"
#include "app/RunRecorder.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/spline/TrackFollower.h"
#include "support/GameFixture.h"
#include "tram/TramPlayerManager.h"

using namespace engine;

namespace {

// A car standing across the track 22 m ahead of the tram on level 1: the
// win player waits for it to clear (up to its limit), the crash player
// drives straight into it.
class AutoplayTrafficTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LayerMask::SetLayerName(9, "Traffic");
    LoadScene(1, 3);
    tram = TramPlayerManager::Instance->MainTramPlayer.get();
    ASSERT_TRUE(tram);
    auto* follower = tram->GetComponent<platform::spline::TrackFollower>();
    ASSERT_TRUE(follower && follower->spline);
    start = tram->transform()->position();
    const double at = follower->GetPercent() + 22.0 / follower->spline->length();
    car = GameObject::Create("Car_1");
    car->layer = 9;
    car->transform()->SetPosition(follower->spline->GetPoint(at));
    car->AddComponent<BoxCollider>()->size = {4, 2, 2};
  }
  // Metres the tram has come from its start after `seconds` of `strategy`.
  float Drive(app::AutoplayStrategy strategy, double seconds) {
    app::AppOptions options;
    options.autoplayStrategy = strategy;
    app::RunRecorder recorder;
    app::PlayerInput input;
    app::Autoplay player(options, input, recorder);
    for (int i = 0; i < int(seconds * 60); ++i) {
      player.BeforeFrame();
      Frames(1);
      recorder.AfterFrame();
    }
    return Vector3::Distance(tram->transform()->position(), start);
  }

  GameObject* tram = nullptr;
  GameObject* car = nullptr;
  Vector3 start;
};

TEST_F(AutoplayTrafficTest, TheWinPlayerWaitsForTrafficAheadAndTheCrashPlayerDoesNot) {
  EXPECT_LT(Drive(app::AutoplayStrategy::Win, 4), 0.5f);
  // The car went: the win player drives on.
  car->SetActive(false);
  EXPECT_GT(Drive(app::AutoplayStrategy::Win, 4), 5.f);
}

TEST_F(AutoplayTrafficTest, TheCrashPlayerDrivesIntoIt) { EXPECT_GT(Drive(app::AutoplayStrategy::Crash, 6), 22.f); }

TEST_F(AutoplayTrafficTest, TheWinPlayerDrivesOnPastTrafficThatNeverClears) {
  EXPECT_GT(Drive(app::AutoplayStrategy::Win, 10), 5.f);
}

}  // namespace
