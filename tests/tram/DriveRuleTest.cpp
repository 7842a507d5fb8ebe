#include <gtest/gtest.h>

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/spline/TrackSpline.h"
#include "support/GameFixture.h"
#include "tram/CameraFollow.h"
#include "tram/CameraShake.h"
#include "tram/ComfortPrefs.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"

using namespace engine;

namespace {

// Counts the level starts the tram's first drive asks for.
class StartCounter : public Component {
 public:
  int started = 0;
  void GameStarted() { ++started; }
  static void Reflect(TypeBuilder<StartCounter>& t) { t.op("GameStarted", &StartCounter::GameStarted); }
};

// The tram has a clear straight track and nothing else in the world to meet. Top speed is reached
// after 10 / 5 = 2 s, which the times in the tests build on.
class DriveRuleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RegisterType<StartCounter>("TestStartCounter");
    auto* track = GameObject::Create("Track")->AddComponent<platform::spline::TrackSpline>();
    track->SetPoints({{0, 0, 0}, {0, 0, 500}});
    GameObject* tram = GameObject::Create("Tram");
    // The tram stays inactive while the follower is added and tuned, so acceleration and top speed
    // are in place before it is switched on.
    tram->SetActive(false);
    follower = tram->AddComponent<TramTrackFollower>();
    follower->acceleration = 5;
    follower->followSpeed = 10;
    tram->SetActive(true);
    follower->SetSpline(track, false);
    // No test calls GameStarted itself; the count rises only if the tram's drive reaches this
    // object.
    counter = GameObject::Create("Game Manager")->AddComponent<StartCounter>();
    Frames(1);
  }
  void TearDown() override {
    // Several tests end with Space still down. The input feed is reached statically and not
    // through the world, so the key is let go here to keep it out of the next test.
    InputFeed::ReleaseKey(KeyCode::Space);
    GameTest::TearDown();
  }
  double Distance() const { return follower->GetDistance(); }
  TramTrackFollower* follower = nullptr;
  StartCounter* counter = nullptr;
};

TEST_F(DriveRuleTest, HoldingSpeedsUpToTopSpeedAndReleasingCoastsToAHalt) {
  InputFeed::PressKey(KeyCode::Space);
  Seconds(1.0);
  EXPECT_NEAR(follower->tempSpeed, 5.f, 0.1f);
  // Of these two seconds the first takes the speed from 5 to 10 and the second runs at the cap,
  // which is why the value is compared exactly.
  Seconds(2.0);
  EXPECT_FLOAT_EQ(follower->tempSpeed, 10.f);
  double d = Distance();
  // 0.5 * 5 * 2 * 2 = 10 m while speeding up plus 10 * 1 = 10 m at top speed gives 20 m. The
  // tolerance leaves room for stepping in whole frames.
  EXPECT_NEAR(d, 0.5 * 5 * 2 * 2 + 10 * 1, 0.6) << "2 s speeding up, then 1 s at top speed";

  InputFeed::ReleaseKey(KeyCode::Space);
  Seconds(1.0);
  EXPECT_NEAR(follower->tempSpeed, 5.f, 0.1f);
  Seconds(1.0);
  EXPECT_NEAR(follower->tempSpeed, 0.f, 0.1f);
  double stopped = Distance();
  Seconds(1.0);
  // The speed check above allows 0.1, but the distance may not change at all, so the tram has to
  // reach a true standstill and not creep.
  EXPECT_DOUBLE_EQ(Distance(), stopped);
  EXPECT_NEAR(stopped - d, 10.0, 0.6) << "coasting from 10 to 0 over 2 s covers 10 m";
}

TEST_F(DriveRuleTest, FirstDriveStartsTheLevelOnce) {
  EXPECT_EQ(counter->started, 0) << "standing does not start the level";
  InputFeed::PressKey(KeyCode::Space);
  Frames(2);
  InputFeed::ReleaseKey(KeyCode::Space);
  // Two frames of throttle give about 5 * 2 / 60 = 0.17 m/s, which is lost again within a few
  // frames. After 30 frames the tram stands, so the next press is a second start from rest.
  Frames(30);
  InputFeed::PressKey(KeyCode::Space);
  Frames(10);
  EXPECT_EQ(counter->started, 1);
}

TEST_F(DriveRuleTest, AFingerOnASelectedButtonDoesNotDriveButTheKeysStillDo) {
  auto* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  GameObject* button = GameObject::Create("Button");
  Frames(1);
  InputFeed::BeginTouch(0, Vector2{10, 10});
  Frames(1);
  es->SetSelectedGameObject(button);  // the finger came down on a button
  Seconds(2.0);
  EXPECT_FLOAT_EQ(follower->tempSpeed, 0.f) << "the held finger does not drive";
  InputFeed::EndTouch(0, Vector2{10, 10});
  Frames(1);
  // The selection is put back after the touch ends, so the key is tried under the same condition
  // that held the finger back.
  es->SetSelectedGameObject(button);  // a clicked control stays selected
  double before = Distance();
  InputFeed::PressKey(KeyCode::Space);
  Seconds(1.0);
  EXPECT_GT(follower->tempSpeed, 0.f) << "Space drives whatever was clicked last";
  EXPECT_GT(Distance(), before);
}

// Space stays down throughout, so the frozen speed shows that switching off neither adds speed nor
// lets the tram coast.
TEST_F(DriveRuleTest, FollowSwitchOffHaltsAtOnceAndKeepsTheSpeed) {
  InputFeed::PressKey(KeyCode::Space);
  Seconds(2.0);
  follower->follow = false;
  double d = Distance();
  float v = follower->tempSpeed;
  Seconds(1.0);
  EXPECT_DOUBLE_EQ(Distance(), d);
  EXPECT_FLOAT_EQ(follower->tempSpeed, v);
  follower->follow = true;
  follower->followSpeed = 0;  // a station: no speed can be gained
  // Coasting would take only 5 * 0.5 = 2.5 off the speed of 10 in this time. Reaching zero means
  // the speed is cut to the new top speed and not slowed down to it.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(follower->tempSpeed, 0.f);
}

// The tram is moving at about 5 m/s with the key held when time stops, so any step taken in the
// paused second would show in the distance.
TEST_F(DriveRuleTest, PausedGameStandsStill) {
  InputFeed::PressKey(KeyCode::Space);
  Seconds(1.0);
  Time::timeScale = 0;
  double d = Distance();
  Seconds(1.0);
  EXPECT_DOUBLE_EQ(Distance(), d);
}

TEST_F(DriveRuleTest, EndRunPushesOnWithoutTheThrottle) {
  follower->levelEnd = true;
  Seconds(1.0);
  // No key is pressed and the tram starts from rest. 1.4 * 10 * 1 = 14 m with 0.3 m to spare
  // leaves no room for a ramp-up, which at 5 m/s² would cover only 2.5 m in that second.
  EXPECT_NEAR(Distance(), 14.0, 0.3) << "1.4 x top speed for a second";
}

TEST_F(DriveRuleTest, NearTopSpeedTheCameraTremblesOnTopOfAnyShakeUnlessShakeIsOff) {
  auto* cam = GameObject::Create("Follow Cam")->AddComponent<platform::camera::VirtualCamera>();
  auto* shake = follower->gameObject()->AddComponent<CameraShake>();
  shake->virtualCamera = cam;
  InputFeed::PressKey(KeyCode::Space);
  Seconds(1.0);  // 5 m/s, half the top speed
  EXPECT_FLOAT_EQ(cam->noise.amplitudeGain, 0.f) << "no tremble at half speed";
  Seconds(2.0);  // at the top speed
  EXPECT_NEAR(cam->noise.amplitudeGain, shake->Speed_shakeAmplitude, 1e-4f);
  EXPECT_GT(cam->noise.frequencyGain, 0.f);
  shake->CrashShakeCam();
  EXPECT_NEAR(cam->noise.amplitudeGain, shake->Crash_shakeAmplitude + shake->Speed_shakeAmplitude, 1e-3f)
      << "the crash shake adds to the tremble";
  Frames(2);
  EXPECT_NEAR(cam->noise.amplitudeGain, shake->Crash_shakeAmplitude + shake->Speed_shakeAmplitude, 1e-3f)
      << "and the tremble does not overwrite the crash";
  Seconds(0.5);
  EXPECT_NEAR(cam->noise.amplitudeGain, shake->Speed_shakeAmplitude, 1e-4f) << "the crash's shake ended";
  comfort::SetCameraShake(false);
  Frames(1);
  EXPECT_FLOAT_EQ(cam->noise.amplitudeGain, 0.f) << "camera shake off: no tremble";
  comfort::SetCameraShake(true);
  InputFeed::ReleaseKey(KeyCode::Space);
  Seconds(2.5);
  EXPECT_FLOAT_EQ(cam->noise.amplitudeGain, 0.f) << "stopped";
}

class TramSpawnTest : public GameTest {};

TEST_F(TramSpawnTest, GameScenePutsTheChosenTramOnTheLevelsTrackAndHandsItToTheCameras) {
  // The saved index counts from zero while the tram names count from one, so 2 selects "Tram 3".
  PlayerPrefs::SetInt("TramIndex", 2);
  LoadScene(1);
  ASSERT_TRUE(TramPlayerManager::Instance);
  GameObject* tram = TramPlayerManager::Instance->MainTramPlayer.get();
  ASSERT_TRUE(tram);
  EXPECT_EQ(tram->name, "Tram 3(Clone)");
  auto* f = tram->GetComponent<TramTrackFollower>();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->spline);
  // The follower must ride the very track object the manager holds, not an equal one, and start at
  // its beginning.
  EXPECT_EQ(f->spline.get(), TramPlayerManager::Instance->_tramSpline.get());
  EXPECT_NEAR(f->GetPercent(), 0.0, 1e-3);
  EXPECT_TRUE(RenderSettings::fog) << "the level is shown with fog once the tram is on its track";
  ASSERT_TRUE(CameraFollow::instance);
  for (auto* cam : {CameraFollow::instance->FollowCam.get(), CameraFollow::instance->startCam.get(),
                    CameraFollow::instance->LevelEndCam.get()}) {
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->follow.get(), tram->transform());
    EXPECT_EQ(cam->lookAt.get(), tram->transform());
  }
}

TEST_F(TramSpawnTest, ASavedTramIndexBeyondTheListFallsBackToTheFirstTram) {
  PlayerPrefs::SetInt("TramIndex", 99);
  LoadScene(1);
  ASSERT_TRUE(TramPlayerManager::Instance->MainTramPlayer);
  EXPECT_EQ(TramPlayerManager::Instance->MainTramPlayer->name, "Tram 1(Clone)");
  EXPECT_TRUE(log.Contains(LogType::Warning, "out of range"));
}

// The shake and the follower share one object, and the follower's top speed decides whether a hit
// shakes. The effect's offset differs from the camera's own in height and depth, so widening and
// returning can be told apart.
class CameraShakeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    cam = GameObject::Create("Cam")->AddComponent<platform::camera::VirtualCamera>();
    cam->body.followOffset = {0, 5, -10};
    GameObject* tram = GameObject::Create("Tram");
    follower = tram->AddComponent<TramTrackFollower>();
    shake = tram->AddComponent<CameraShake>();
    shake->virtualCamera = cam;
    shake->_followOffset = {0, 8, -20};
    Frames(1);
  }
  platform::camera::VirtualCamera* cam = nullptr;
  TramTrackFollower* follower = nullptr;
  CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, HitShakesOnlyAboveThirtyAndEndsAfterItsDuration) {
  // 10 is below the limit and leaves the gain at zero; 40 is above it and gives 20.
  follower->followSpeed = 10;
  shake->HitShakeCam();
  EXPECT_FLOAT_EQ(cam->noise.amplitudeGain, 0.f);
  follower->followSpeed = 40;
  shake->HitShakeCam();
  EXPECT_FLOAT_EQ(cam->noise.amplitudeGain, 20.f);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(cam->noise.amplitudeGain, 0.f);
  EXPECT_FLOAT_EQ(cam->noise.frequencyGain, 0.f);
}

TEST_F(CameraShakeTest, BoostWidensThenReturnsAndASecondOneWhileRunningIsIgnored) {
  shake->NitroShakeCam();
  Seconds(0.5);
  // The view widens from 100 to 120 over one second, so half a second in it stands at 110.
  EXPECT_NEAR(cam->lens.fieldOfView, 110.f, 1.f);
  shake->NitroShakeCam();  // ignored
  // This is 1.1 s after the first boost. Had the second call restarted the widening, it would be
  // only 0.6 s along and short of 120.
  Seconds(0.6);
  EXPECT_FLOAT_EQ(cam->lens.fieldOfView, 120.f);
  EXPECT_EQ(cam->body.followOffset, Vector3(0, 8, -20));
  EXPECT_FLOAT_EQ(cam->noise.amplitudeGain, 1.5f);
  // The wide view holds for 5 s and takes 1 s to return; the extra 0.1 s carries the check past
  // the end.
  Seconds(5.0 + 1.1);
  EXPECT_FLOAT_EQ(cam->lens.fieldOfView, 100.f);
  EXPECT_EQ(cam->body.followOffset, Vector3(0, 5, -10));
  EXPECT_FALSE(shake->isLerping);
}

}  // namespace
