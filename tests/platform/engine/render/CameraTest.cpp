#include <gtest/gtest.h>

#include "platform/engine/core/Screen.h"
#include "platform/engine/render/Camera.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class CameraTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(540, 960);
  }
  void TearDown() override {
    // The screen size outlives the fixture, so it is set again here to keep 540 by 960 from
    // reaching later tests.
    Screen::SetSize(1080, 1920);
    WorldTest::TearDown();
  }
  Camera* MakeCamera(const char* name, bool ortho) {
    auto* go = GameObject::Create(name);
    // Away from the origin and turned about two axes, so a mapping that ignores position or
    // rotation cannot pass.
    go->transform()->SetPosition({3, 8, -12});
    go->transform()->SetEulerAngles({25, 30, 0});
    auto* c = go->AddComponent<Camera>();
    c->orthographic = ortho;
    c->fieldOfView = 50;
    return c;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  for (bool ortho : {false, true}) {
    Camera* cam = MakeCamera(ortho ? "Ortho" : "Perspective", ortho);
    // The centre, two opposite corners and an inner point, each at its own depth from 0.5 to 55.
    for (Vector3 screen : {Vector3{270, 480, 10}, Vector3{0, 0, 1}, Vector3{540, 960, 55}, Vector3{100, 700, 0.5f}}) {
      Vector3 worldPoint = cam->ScreenToWorldPoint(screen);
      ExpectNear(cam->WorldToScreenPoint(worldPoint), screen, 1e-2f, ortho ? "ortho" : "perspective");
      // The depth is the distance along the view direction.
      float along = Vector3::Dot(worldPoint - cam->transform()->position(), cam->transform()->forward());
      EXPECT_NEAR(along, screen.z, 1e-3f);
    }
    // The screen centre at depth d lies straight ahead.
    ExpectNear(cam->ScreenToWorldPoint({270, 480, 7}), cam->transform()->position() + cam->transform()->forward() * 7.f,
               1e-3f, "centre");
  }
}

TEST_F(CameraTest, PerspectiveEdgesFollowTheFieldOfView) {
  Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->fieldOfView = 90;  // the top edge is as high as it is far
  // Half of 90 degrees has a tangent of 1, so at distance 10 the view reaches 10 units up, which
  // is pixel row 960. Sideways it reaches 10 times the aspect ratio, which is column 540.
  Vector3 top = cam->WorldToScreenPoint({0, 10, 10});
  EXPECT_NEAR(top.y, 960.f, 1e-2f);
  EXPECT_NEAR(top.x, 270.f, 1e-2f);
  Vector3 right = cam->WorldToScreenPoint({10.f * cam->aspect(), 0, 10});
  EXPECT_NEAR(right.x, 540.f, 1e-2f);

  // The projection matrix agrees: near plane at -1, far plane at +1.
  Matrix4x4 p = cam->projectionMatrix();
  // For a point on the view axis, row 2 gives clip z and row 3 gives clip w. Their quotient is the
  // normalised depth.
  auto ndcZ = [&](float z) { return (p.at(2, 2) * z + p.at(2, 3)) / (p.at(3, 2) * z + p.at(3, 3)); };
  EXPECT_NEAR(ndcZ(cam->nearClipPlane), -1.f, 1e-4f);
  EXPECT_NEAR(ndcZ(cam->farClipPlane), 1.f, 1e-3f);
}

TEST_F(CameraTest, RayFromAScreenPointPassesThroughItsWorldPoints) {
  Camera* cam = MakeCamera("Cam", false);
  Vector3 px{400, 200, 0};
  Ray ray = cam->ScreenPointToRay(px);
  Vector3 far = cam->ScreenToWorldPoint({px.x, px.y, 40});
  Vector3 toFar = (far - ray.origin).normalized();
  ExpectNear(toFar, ray.direction, 1e-4f, "direction");
  // The ray starts on the near plane, not at the camera's position, so its origin projects back to
  // the same pixel at near-plane depth.
  ExpectNear(cam->WorldToScreenPoint(ray.origin), {px.x, px.y, cam->nearClipPlane}, 1e-2f, "origin");
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto* other = GameObject::Create("Popup Cam")->AddComponent<Camera>();
  // The untagged camera has the higher depth and was created first, so neither can be what makes a
  // camera main. The list below is in rising depth, -1 before 5.
  other->depth = 5;
  auto* go = GameObject::Create("Main Camera");
  go->tag = "MainCamera";
  auto* main = go->AddComponent<Camera>();
  main->depth = -1;
  EXPECT_EQ(Camera::main(), main);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{main, other}));
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  main->SetEnabled(true);
  // The component is enabled again by now, so only its inactive object keeps it from being main.
  go->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// Cameras of equal depth come in the world's order of their objects, not in
// the order the cameras were added; a destroyed camera is gone at once.
TEST_F(CameraTest, CamerasOfEqualDepthKeepTheWorldsOrder) {
  auto* first = GameObject::Create("First");
  auto* second = GameObject::Create("Second");
  auto* b = second->AddComponent<Camera>();
  auto* a = first->AddComponent<Camera>();
  auto* front = GameObject::Create("Front")->AddComponent<Camera>();
  front->depth = -1;
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{front, a, b}));
  Object::DestroyImmediate(first);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{front, b}));
  Object::DestroyImmediate(b);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{front}));
}

}  // namespace
