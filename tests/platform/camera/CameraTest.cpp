/*
 * Steps a small world frame by frame and checks which virtual camera the brain follows and what
 * pose reaches the main camera. The tests switch virtual cameras on and off, run frames, then
 * compare the brain's transform with the virtual camera's own. Selection, blending, following and
 * shaking each get a test, and a blend time of 0 keeps blending out of those that are not about
 * it. Changes show only after a frame has run, so each check follows a Frames call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/ImpulseListener.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/render/Camera.h"
#include "support/WorldFixture.h"

using namespace platform::camera;
using engine::GameObject;
using engine::Vector3;

namespace {

class CameraTest : public WorldTest {
 protected:
  // The camera is created inactive so that a test decides when it goes live. Activation order
  // breaks ties between equal priorities, and priority, lens and position are in place before the
  // first activation.
  VirtualCamera* NewCam(const std::string& name, int priority, Vector3 at = {}, float fov = 60) {
    auto* go = GameObject::Create(name);
    go->SetActive(false);
    go->transform()->SetPosition(at);
    auto* cam = go->AddComponent<VirtualCamera>();
    cam->priority = priority;
    cam->lens.fieldOfView = fov;
    return cam;
  }
  CameraBrain* NewBrain(float blendTime) {
    auto* go = GameObject::Create("Main Camera");
    go->AddComponent<engine::Camera>();
    auto* brain = go->AddComponent<CameraBrain>();
    brain->defaultBlendTime = blendTime;
    return brain;
  }
};

TEST_F(CameraTest, LiveCameraIsHighestPriorityThenLatestActivated) {
  auto* brain = NewBrain(0);
  auto* follow = NewCam("FollowCam", 10);
  auto* start = NewCam("startCam", 10);
  auto* end = NewCam("LevelEndCam", 5);
  struct Step {
    const char* what;
    std::function<void()> act;
    VirtualCamera* expected;
  };
  // The steps build on each other, so their order matters. For example, start wins after follow is
  // switched off only because an earlier step activated it, and it outranks end by 10 to 5.
  std::vector<Step> steps = {
      {"nothing live", [] {}, nullptr},
      {"one live", [&] { end->gameObject()->SetActive(true); }, end},
      {"higher priority wins", [&] { follow->gameObject()->SetActive(true); }, follow},
      {"equal priority: latest activated", [&] { start->gameObject()->SetActive(true); }, start},
      {"reactivated becomes latest", [&] {
         follow->gameObject()->SetActive(false);
         follow->gameObject()->SetActive(true);
       }, follow},
      {"deactivated falls back", [&] { follow->gameObject()->SetActive(false); }, start},
      {"disabled component counts as off", [&] { start->SetEnabled(false); }, end},
      {"priority raised at run time", [&] {
         start->SetEnabled(true);
         // With start enabled again at 10, raising end from 5 to 20 must take effect without any
         // reactivation.
         end->priority = 20;
       }, end},
      {"one being destroyed no longer counts", [&] { engine::Object::Destroy(end->gameObject()); }, start},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    Frames(1, 0.1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), s.expected);
  }
}

TEST_F(CameraTest, BlendEasesInAndOutOverTheBlendTime) {
  auto* brain = NewBrain(2);
  auto* a = NewCam("A", 10, {0, 0, 0}, 60);
  auto* b = NewCam("B", 10, {10, 0, 0}, 100);
  a->gameObject()->SetActive(true);
  Frames(1, 0.1);
  EXPECT_FALSE(brain->IsBlending()) << "the first camera cuts in";
  EXPECT_EQ(brain->transform()->position(), Vector3{});

  // Both cameras have priority 10, so the later activation makes B live and starts the blend.
  b->gameObject()->SetActive(true);
  Frames(1, 0.1);
  EXPECT_TRUE(brain->IsBlending());
  // The frame that starts the blend does not advance it. The ten frames after it add 1 s of the 2
  // s, which gives a progress of 0.5.
  EXPECT_EQ(brain->blendProgress(), 0.f);
  Frames(10, 0.1);
  EXPECT_NEAR(brain->blendProgress(), 0.5f, 1e-4f);
  EXPECT_NEAR(brain->transform()->position().x, 5.f, 1e-3f);
  // Halfway between the two lenses: (60 + 100) / 2 = 80. The next check makes sure that the value
  // also reaches the engine camera.
  EXPECT_NEAR(brain->fieldOfView(), 80.f, 1e-3f);
  EXPECT_NEAR(brain->GetComponent<engine::Camera>()->fieldOfView, 80.f, 1e-3f);
  Frames(5, 0.1);
  // At progress t = 0.75 the weight is 3t² - 2t³ = 1.6875 - 0.84375 = 0.84375, and 10 units of
  // travel put the camera at 8.4375.
  EXPECT_NEAR(brain->blendWeight(), 0.84375f, 1e-4f) << "eases out towards the end";
  EXPECT_NEAR(brain->transform()->position().x, 8.4375f, 1e-3f);
  Frames(5, 0.1);
  EXPECT_FALSE(brain->IsBlending());
  // Compared exactly, because a finished blend must land on the target pose and not merely close
  // to it.
  EXPECT_EQ(brain->transform()->position(), (Vector3{10, 0, 0}));
  EXPECT_EQ(brain->fieldOfView(), 100.f);

  // Cut short: the new blend starts from what was on screen.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  // One frame starts the blend back to A and five advance it to 0.25, where the weight is 0.15625,
  // so x is about 10 - 1.56 = 8.44.
  Frames(6, 0.1);
  float mid = brain->transform()->position().x;
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  Frames(1, 0.1);
  // A blend that started from either camera's own position would show x near 0 or 10, well outside
  // this tolerance.
  EXPECT_NEAR(brain->transform()->position().x, mid, 0.3f);
}

TEST_F(CameraTest, FollowOffsetDampingAndAim) {
  auto* brain = NewBrain(0);
  auto* tram = GameObject::Create("Tram")->transform();
  tram->SetEulerAngles({0, 90, 0});  // facing +x
  auto* cam = NewCam("FollowCam", 10);
  cam->follow = tram;
  cam->lookAt = tram;
  cam->body.followOffset = {0, 5, -10};
  cam->body.damping = {1, 1, 1};
  cam->gameObject()->SetActive(true);
  Frames(1, 0.1);
  // Turned by 90 degrees, the tram's backward direction is world -x, so the offset (0, 5, -10)
  // becomes (-10, 5, 0). The first frame goes straight there in spite of the damping.
  EXPECT_LT(Vector3::Distance(brain->transform()->position(), {-10, 5, 0}), 1e-3f) << "offset in the tram's frame";
  EXPECT_GT(Vector3::Dot(brain->transform()->forward(), (Vector3{10, -5, 0}).normalized()), 0.9999f);

  // The wanted position jumps from (-10, 5, 0) to (10, 5, 0), a gap of 20. More than half must
  // remain after one frame, and just over 1 percent at most after ten.
  tram->SetPosition({20, 0, 0});
  Frames(1, 0.1);
  float gapAfterOne = Vector3::Distance(cam->transform()->position(), {10, 5, 0});
  EXPECT_GT(gapAfterOne, 10.f) << "damping lags behind";
  Frames(9, 0.1);
  EXPECT_LT(Vector3::Distance(cam->transform()->position(), {10, 5, 0}), 0.25f) << "most of the gap made up in 1 s";
}

TEST_F(CameraTest, NoiseAndImpulsesShakeTheOutputOnly) {
  auto* brain = NewBrain(0);
  auto* cam = NewCam("FollowCam", 10, {0, 2, 0});
  auto* listener = cam->gameObject()->AddComponent<ImpulseListener>();
  cam->gameObject()->SetActive(true);
  auto* source = GameObject::Create("Car")->AddComponent<ImpulseSource>();
  Frames(2, 0.1);
  EXPECT_EQ(brain->transform()->position(), (Vector3{0, 2, 0}));

  cam->noise.amplitudeGain = 20;
  cam->noise.frequencyGain = 1;
  // The largest angle over 20 frames is kept, since noise can pass close to zero in any single
  // frame.
  float largest = 0;
  for (int i = 0; i < 20; ++i) {
    Frames(1, 0.05);
    largest = std::max(largest, engine::Quaternion::Angle(brain->transform()->rotation(), cam->transform()->rotation()));
  }
  EXPECT_GT(largest, 0.5f) << "the shake shows on the main camera";
  EXPECT_EQ(cam->transform()->position(), (Vector3{0, 2, 0})) << "the virtual camera's own pose stays clean";
  cam->noise.amplitudeGain = 0;
  Frames(1, 0.05);
  // Exact equality: with no amplitude the output must carry no leftover shake.
  EXPECT_EQ(brain->transform()->rotation(), cam->transform()->rotation());

  source->GenerateImpulse({0, -1, 0});
  Frames(1, 0.05);
  // Only the size of the offset is checked, not its sign. An impulse along y must leave x at
  // exactly 0.
  EXPECT_GT(std::fabs(brain->transform()->position().y - 2.f), 0.1f) << "the jolt is felt along its direction";
  EXPECT_EQ(brain->transform()->position().x, 0.f);
  Frames(10, 0.05);
  EXPECT_EQ(brain->transform()->position(), (Vector3{0, 2, 0})) << "and dies away";

  listener->SetEnabled(false);
  // The listener sits on the virtual camera, so disabling it there is enough to keep the impulse
  // away from the main camera.
  source->GenerateImpulseWithForce(3);
  Frames(1, 0.05);
  EXPECT_EQ(brain->transform()->position(), (Vector3{0, 2, 0})) << "a switched-off listener feels nothing";
}

}  // namespace
