/*
 * Builds small worlds and checks what the renderer is handed. Scenes come from JSON or from
 * components added in code, RenderScene::Collect turns them into a snapshot of meshes, lights,
 * cameras and fog, and the frame loop passes such a scene to the installed renderer. Screen size,
 * the current renderer and fog are global state, so the fixture sets the size before a test and
 * resets size and renderer after it. The capture tests depend on when in the frame the screen is
 * read.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderScene.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/ScreenCapture.h"

using namespace engine;

namespace {

class RenderSceneTest : public RenderWorldTest {
 protected:
  void SetUp() override {
    RenderWorldTest::SetUp();
    // A tiny screen with the same 9:16 shape as the 1080 x 1920 one restored in TearDown. Tests
    // compare the scene and capture sizes with these numbers.
    Screen::SetSize(54, 96);
  }
  void TearDown() override {
    // The tests install renderers that are locals of the test body and are already destroyed by
    // now. The pointer has to go before the remaining teardown runs.
    RenderSystem::SetRenderer(nullptr);
    Screen::SetSize(1080, 1920);
    RenderWorldTest::TearDown();
  }
  // Parses a tree, loads it and activates the result in the fixture's world. A failed load is
  // recorded as a test failure with the first error and returns null, but the calling test carries
  // on.
  GameObject* Load(const std::string& json) {
    std::vector<ContentError> errors;
    GameObject* g = ContentLoader::LoadTree(Json::parse(json), "scene.json", nullptr, errors);
    EXPECT_NE(g, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    if (g) world->ActivateCreated({g});
    return g;
  }
};

TEST_F(RenderSceneTest, CollectListsWhatIsVisibleWithWorldPlacementAndLooks) {
  WriteResource("Materials/Glow.json",
                R"({"type": "Material", "fields": {"shader": "Additive", "colors": {"_TintColor": [0, 1, 0, 0.25]}}})");
  WriteResource("Materials/Wall.json",
                R"({"type": "Material", "fields": {"color": "#336699", "colors": {"_RimColor": [1, 1, 0]}}})");
  Load(R"({"name": "Town", "transform": {"position": [10, 0, 0]}, "children": [
      {"name": "House", "transform": {"position": [0, 2, 0], "scale": [2, 4, 2]}, "components": [
        {"type": "MeshFilter", "fields": {"primitive": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"asset": "Materials/Wall"}]}}]},
      {"name": "Shield", "components": [
        {"type": "MeshFilter", "fields": {"primitive": "Sphere"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"asset": "Materials/Glow"}]}}]},
      {"name": "Hidden", "active": false, "components": [
        {"type": "MeshFilter", "fields": {"primitive": "Cube"}}, {"type": "MeshRenderer"}]},
      {"name": "Switched off", "components": [
        {"type": "MeshFilter", "fields": {"primitive": "Cube"}}, {"type": "MeshRenderer", "enabled": false}]},
      {"name": "No shape", "components": [{"type": "MeshRenderer"}]},
      {"name": "Sun", "transform": {"rotation": [90, 0, 0]}, "components": [
        {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.9, 0.8], "intensity": 1.2}}]},
      {"name": "Overlay Cam", "components": [{"type": "Camera", "fields": {"depth": 3, "clearFlags": "Depth"}}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {
        "depth": -1, "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.2, 0.3, 1]}}]},
      {"name": "Sky", "components": [{"type": "SceneRenderSettings", "fields": {
        "fog": true, "fogColor": [0.9, 0.9, 1], "fogMode": "Linear", "fogStartDistance": 20, "fogEndDistance": 120}}]}
    ]})");

  // Seven of the children test a filter or an order: Hidden is inactive, Switched off has a
  // disabled renderer and No shape has no filter, so only House and Shield may appear as meshes.
  RenderScene s = RenderScene::Collect();
  EXPECT_EQ(s.width, 54);
  EXPECT_EQ(s.height, 96);
  ASSERT_EQ(s.meshes.size(), 2u);
  const MeshDraw& house = s.meshes[0];
  EXPECT_EQ(house.mesh, Mesh::GetPrimitive("Cube"));
  // The cube corner at 0.5 is scaled by (2, 4, 2), then moved by House (0, 2, 0) and Town (10, 0,
  // 0): x = 1 + 10 = 11 and y = 2 + 2 = 4.
  Vector3 top = house.world.MultiplyPoint({0.5f, 0.5f, 0.5f});
  EXPECT_NEAR(top.x, 11.f, 1e-4f);
  EXPECT_NEAR(top.y, 4.f, 1e-4f);
  EXPECT_EQ(house.look.style, ShaderStyle::Flat);
  EXPECT_NEAR(house.look.color.b, 0x99 / 255.f, 1e-3f);
  EXPECT_TRUE(house.look.hasRim);
  const MeshDraw& shield = s.meshes[1];
  // The material sets no plain color, so the look must take its color, alpha included, from
  // _TintColor.
  EXPECT_EQ(shield.look.color, (Color{0, 1, 0, 0.25f}));
  EXPECT_TRUE(shield.look.transparent);

  ASSERT_EQ(s.lights.size(), 1u);
  EXPECT_NEAR(s.lights[0].direction.y, -1.f, 1e-4f) << "pitched 90 degrees: shining straight down";
  EXPECT_FLOAT_EQ(s.lights[0].intensity, 1.2f);

  ASSERT_EQ(s.cameras.size(), 2u);
  // Cameras are ordered by depth, not by their place in the tree: -1 comes before 3 although
  // Overlay Cam is listed first.
  EXPECT_EQ(s.cameras[0].name, "Main Camera");
  EXPECT_EQ(s.cameras[0].clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(s.cameras[1].clearFlags, CameraClearFlags::Depth);

  EXPECT_TRUE(s.fog.enabled);
  EXPECT_FLOAT_EQ(s.fog.end, 120.f);
  // Linear fog runs from 20 to 120, so a distance of 70 gives (70 - 20) / (120 - 20) = 0.5.
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(70.f), 0.5f);

  // Game code turns fog off for the win panel.
  RenderSettings::fog = false;
  // A new Collect is needed to see the change, since s keeps the fog values it was built with.
  EXPECT_FALSE(RenderScene::Collect().fog.enabled);
  EXPECT_EQ(RenderSettings::FogFactor(70.f), 0.f);
}

TEST_F(RenderSceneTest, UnknownPrimitiveWarnsAndDrawsNothing) {
  Load(R"({"name": "Odd", "components": [{"type": "MeshFilter", "fields": {"primitive": "Teapot"}},
                                         {"type": "MeshRenderer"}]})");
  EXPECT_TRUE(log.Contains(LogType::Warning, "no primitive named \"Teapot\""));
  EXPECT_TRUE(RenderScene::Collect().meshes.empty());
}

TEST_F(RenderSceneTest, GeneratedMeshIsDrawnAsCodeFillsIt) {
  auto* go = GameObject::Create("Track");
  auto* filter = go->AddComponent<MeshFilter>();
  go->AddComponent<MeshRenderer>();
  filter->mesh = std::make_shared<Mesh>();
  EXPECT_TRUE(RenderScene::Collect().meshes.empty()) << "an empty mesh draws nothing";
  MeshBuilder(*filter->mesh).Box(Matrix4x4::identity(), {1, 0.1f, 30});
  // The builder writes straight into the mesh the filter already holds. MarkChanged raises its
  // version, which is how later users can tell the contents are new.
  filter->mesh->MarkChanged();
  RenderScene s = RenderScene::Collect();
  ASSERT_EQ(s.meshes.size(), 1u);
  EXPECT_EQ(s.meshes[0].mesh, filter->mesh);
  EXPECT_EQ(s.meshes[0].look.color, Color::white()) << "no material: white";
}

// Counts frames and remembers what it was given.
class CountingRenderer : public NullRenderer {
 public:
  void DrawScene(const RenderScene& s) override {
    // The frame count read through framesDrawn() belongs to the base class, so the call is passed
    // on before the mesh count is noted.
    NullRenderer::DrawScene(s);
    lastMeshes = int(s.meshes.size());
  }
  bool wantsFullScene() const override { return true; }
  // Starts at -1 so that a renderer that was never called differs from one that was given an empty
  // scene.
  int lastMeshes = -1;
};

TEST_F(RenderSceneTest, CaptureAtTheEndOfTheFrameGivesTheDrawnScreen) {
  CountingRenderer renderer;
  RenderSystem::SetRenderer(&renderer);
  auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color{1, 0.5f, 0, 1};
  auto* box = GameObject::Create("Box");
  box->AddComponent<MeshFilter>()->primitive = "Cube";
  box->AddComponent<MeshRenderer>();

  std::shared_ptr<Texture2D> shot, early;
  // The coroutine reaches shot through the closure when it resumes, so the lambda must stay in a
  // local that outlives the frame. Calling a temporary lambda would leave the captures dangling.
  auto capture = [&]() -> Routine {
    early = ScreenCapture::CaptureScreenshotAsTexture();
    co_await WaitForEndOfFrame{};
    shot = ScreenCapture::CaptureScreenshotAsTexture();
  };
  // The body runs at once up to its co_await, so early is already set on the next lines, before a
  // frame has been drawn. That capture gives a warning and a black texture.
  cam->StartCoroutine(capture());
  EXPECT_TRUE(log.Contains(LogType::Warning, "at the end of a frame"));
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->GetPixel(3, 3), Color::black());

  // One frame draws the scene and then resumes the coroutine at its end, which fills shot.
  Frames(1);
  EXPECT_EQ(renderer.framesDrawn(), 1);
  EXPECT_EQ(renderer.lastMeshes, 1);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 54);
  EXPECT_EQ(shot->height(), 96);
  // This pixel is expected to show the camera's backgroundColor, with a small tolerance for stored
  // color precision.
  Color px = shot->GetPixel(20, 70);
  EXPECT_NEAR(px.r, 1.f, 1e-2f);
  EXPECT_NEAR(px.g, 0.5f, 1e-2f);
  EXPECT_NEAR(px.b, 0.f, 1e-2f);
  // Still one warning: it came from the early capture, and the one at the end of the frame added
  // none.
  EXPECT_EQ(log.Count("at the end of a frame"), 1);
}

TEST_F(RenderSceneTest, RendererDrawsEveryFrameOnceACameraIsEnabled) {
  CountingRenderer renderer;
  RenderSystem::SetRenderer(&renderer);
  Frames(2);
  EXPECT_EQ(renderer.framesDrawn(), 0) << "nothing to draw without a camera";
  GameObject::Create("Cam")->AddComponent<Camera>();
  Frames(3);
  EXPECT_EQ(renderer.framesDrawn(), 3);
}

}  // namespace
