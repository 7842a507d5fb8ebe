#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flow/GamePlay.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/time/Time.h"
#include "services/FirebaseManager.h"
#include "support/GameFixture.h"
#include "tram/CameraFollow.h"
#include "tram/TramPlayerManager.h"

using namespace engine;

namespace {

// The chase camera while the tram drives a level: whatever the track does,
// the camera stays behind and above the tram and turns smoothly.
class ChaseCameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameObject* fb = GameObject::Create("FirebaseManager");
    fb->SetActive(false);
    Object::DontDestroyOnLoad(fb);
    Vantoro::Firebase::FirebaseManager::Main = fb->AddComponent<Vantoro::Firebase::FirebaseManager>();
    Time::timeScale = 1;
  }
  void TearDown() override {
    InputFeed::ReleaseKey(KeyCode::Space);
    GameTest::TearDown();
    Time::timeScale = 1;
  }
};

TEST_F(ChaseCameraTest, StaysBehindTheTramAndTurnsSmoothlyThroughEveryCurve) {
  // Levels whose tracks once had a point doubled where two pieces met.
  for (int level : {1, 2}) {
    SCOPED_TRACE("level " + std::to_string(level));
    PlayerPrefs::SetInt("LevelIndex", level);
    LoadScene(1);
    Transform* cam = GameObject::Find("Main Camera")->transform();
    InputFeed::PressKey(KeyCode::Space);
    Seconds(2);
    float closest = 1e9f, sharpestTurn = 0;
    int played = 0;
    Vector3 lastForward = cam->forward();
    for (int f = 0; f < 60 * 40; ++f) {
      Frames(1);
      GameObject* tram = TramPlayerManager::Instance->MainTramPlayer.get();
      if (!tram || !GamePlay::instance || GamePlay::instance->phase() != GamePlay::Phase::Play) break;
      ++played;
      const Vector3 d = cam->position() - tram->transform()->position();
      closest = std::min(closest, d.magnitude());
      const float turn = std::acos(std::clamp(Vector3::Dot(lastForward, cam->forward()), -1.f, 1.f));
      sharpestTurn = std::max(sharpestTurn, turn);
      lastForward = cam->forward();
    }
    InputFeed::ReleaseKey(KeyCode::Space);
    EXPECT_GT(played, 60 * 15) << "frames driven";
    EXPECT_GT(closest, 12.f) << "the camera came into the tram's roof";
    EXPECT_LT(sharpestTurn * 180.f / 3.14159f, 4.f) << "degrees the view swung in one frame";
  }
}

TEST_F(ChaseCameraTest, WidensAndDrawsBackWithSpeedAndEasesBackWhenTheTramStops) {
  LoadScene(1);
  auto* follow = CameraFollow::instance.get();
  ASSERT_TRUE(follow && follow->FollowCam);
  auto* cam = follow->FollowCam.get();
  const float standingFov = cam->lens.fieldOfView;
  const float standingBack = cam->body.followOffset.magnitude();
  InputFeed::PressKey(KeyCode::Space);
  Seconds(0.5);
  const float slowFov = cam->lens.fieldOfView;
  EXPECT_GT(slowFov, standingFov);
  Seconds(3);
  EXPECT_GT(cam->lens.fieldOfView, slowFov) << "wider as the speed builds";
  EXPECT_LE(cam->lens.fieldOfView, standingFov + follow->fovAtTopSpeed + 1e-3f);
  EXPECT_GT(cam->body.followOffset.magnitude(), standingBack * 1.08f) << "further back near top speed";
  InputFeed::ReleaseKey(KeyCode::Space);
  Seconds(4);
  EXPECT_NEAR(cam->lens.fieldOfView, standingFov, 0.5f) << "back to the standing view once stopped";
}

}  // namespace
