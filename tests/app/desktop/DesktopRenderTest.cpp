#include <functional>
#include <set>

#include "DesktopFixture.h"
#include "platform/desktop/gl/DrawBatcher.h"
#include "platform/desktop/gl/GpuMeshCache.h"
#include "platform/desktop/gl/ScreenCover.h"
#include "platform/desktop/gl/TextureCache.h"
#include "platform/ads_sdk/AppStateEventNotifier.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/ui/BackButton.h"

using namespace engine;

namespace {
const Color kSky{0.2f, 0.3f, 0.5f};
const Color kButton{0.95f, 0.15f, 0.55f};
}  // namespace

// A small level-like scene: meshes under a light, a canvas with a button in
// the lower half (a flipped Y would miss it) and a label.
TEST_F(DesktopTest, DrawsTheSceneAndTheUiAndAClickReachesTheButton) {
  Camera* cam = MakeCamera(kSky);
  MakeLight();
  MakeMesh("Cube", {0, 0, 0}, {0.9f, 0.1f, 0.1f});
  MakeMesh("Sphere", {-2.5f, 0, 0}, {0.1f, 0.8f, 0.2f});
  MakeMesh("Cylinder", {2.5f, 0, 0}, {0.2f, 0.3f, 0.9f});
  MakeMesh("Plane", {0, -1, 0}, {0.6f, 0.6f, 0.55f});
  Canvas* canvas = MakeCanvas("Hud");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Play", {340, 300, 400, 200}, kButton, &clicks);
  auto* label = RectTransform::Create("Title", canvas->transform());
  label->SetLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {0, 200});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->text = "Tramline";
  text->fontSize = 120;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = Color::white();

  Run(120);
  Frame f = Capture();
  ASSERT_EQ(f.width, kWidth);
  ASSERT_EQ(f.height, kHeight);

  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < f.rgba.size(); i += 4)
    colours.insert(uint32_t(f.rgba[i]) << 16 | uint32_t(f.rgba[i + 1]) << 8 | f.rgba[i + 2]);
  EXPECT_GT(colours.size(), 20u) << "the frame is (nearly) one colour";
  EXPECT_TRUE(Near(f.At(2, kHeight - 2), kSky)) << "the corner shows the camera's background";

  // The red cube is lit: redder than anything else, and not the background.
  Vector3 cube = cam->WorldToScreenPoint({0, 0, 0});
  Color c = f.At(int(cube.x), int(cube.y));
  EXPECT_GT(c.r, 0.3f);
  EXPECT_LT(c.g, 0.2f);

  Rect r = button->GetComponent<Image>()->rectTransform()->worldRect();
  EXPECT_TRUE(Near(f.At(int(r.center().x), int(r.center().y)), kButton)) << "the button is drawn at its rect";
  // Rounded corners: the very corner of the button shows what is behind it.
  EXPECT_FALSE(Near(f.At(int(r.x) + 1, int(r.y) + 1), kButton));

  int white = 0;
  Rect t = label->worldRect();
  for (int y = int(t.y); y < int(t.yMax()); ++y)
    for (int x = int(t.x); x < int(t.xMax()); ++x) white += Near(f.At(x, y), Color::white(), 0.1f) ? 1 : 0;
  EXPECT_GT(white, 100) << "the title's glyphs are drawn";

  Click({r.center().x, kHeight - r.center().y});  // the mirror point: nothing there
  EXPECT_EQ(clicks, 0);
  Click(r.center());
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopTest, DrawCallsFollowKindsOfThingsNotTheirNumberAndMeshesUploadOnce) {
  MakeCamera(kSky);
  MakeLight();
  auto count = [&](int copies) {
    for (int i = 0; i < copies; ++i) {
      MakeMesh("Cube", {float(i % 10) - 5, 0, float(i / 10)}, {0.1f * float(i % 10), 0.5f, 0.5f});
      // Planes have no coarser stand-in for far away, so the kinds stay two.
      MakeMesh("Plane", {float(i % 10) - 5, 2, float(i / 10)}, {0.5f, 0.1f * float(i % 10), 0.5f});
    }
    Run(2);
    return renderer->drawCalls();
  };
  const uint64_t uploadsBefore = renderer->scenePass().uploads();
  const int few = count(5);
  const int many = few == 0 ? 0 : count(195);
  EXPECT_GT(few, 0);
  EXPECT_EQ(many, few) << "200 cubes and planes cost as many draws as 5 of each";
  EXPECT_LE(renderer->scenePass().uploads() - uploadsBefore, 2u) << "one upload per distinct mesh";

  // A generated mesh goes up again only when its data changes.
  auto* track = GameObject::Create("Track");
  auto mesh = Mesh::CreateBox({1, 0.2f, 8});
  track->AddComponent<MeshFilter>()->mesh = mesh;
  track->AddComponent<MeshRenderer>();
  Run(3);
  const uint64_t afterFirst = renderer->scenePass().uploads();
  Run(3);
  EXPECT_EQ(renderer->scenePass().uploads(), afterFirst);
  mesh->MarkChanged();
  Run(1);
  EXPECT_EQ(renderer->scenePass().uploads(), afterFirst + 1);
}

// A level's track is one mesh hundreds of metres long: the part behind the
// camera is left out chunk by chunk while the part ahead is drawn.
TEST_F(DesktopTest, ALongMeshIsDrawnOnlyWhereTheCameraLooks) {
  const Color bed{0.8f, 0.4f, 0.1f};
  Camera* cam = MakeCamera(kSky);
  cam->transform()->SetPosition({0, 3, 130});
  cam->transform()->LookAt({0, 0, 140});
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  for (int i = 0; i < 270; ++i)
    b.Box(Matrix4x4::TRS({0, 0, float(i) + 0.5f}, Quaternion::identity(), {1, 1, 1}), {3, 0.2f, 1}, bed);
  mesh->MarkChanged();
  auto* track = GameObject::Create("Track");
  track->AddComponent<MeshFilter>()->mesh = mesh;
  auto* r = track->AddComponent<MeshRenderer>();
  auto unlit = std::make_shared<Material>();
  unlit->shader = "Unlit";
  r->SetSharedMaterial(unlit);

  Run(2);
  EXPECT_GT(renderer->scenePass().culled(), 3) << "the chunks behind the camera are left out";
  Frame f = Capture();
  for (float z : {135.f, 145.f, 170.f}) {
    SCOPED_TRACE(z);
    const Vector3 p = cam->WorldToScreenPoint({0, 0.1f, z});
    ASSERT_GT(p.z, 0.f);
    EXPECT_TRUE(Near(f.At(int(p.x), int(p.y)), bed)) << "the track ahead is drawn";
  }
  EXPECT_TRUE(Near(f.At(2, kHeight - 2), kSky));
}

// Opaque draws go near to far by the far side of their bounds (a wide
// ground goes after the small things standing on it); blended ones far to
// near so nearer glass covers what is behind it.
TEST_F(DesktopTest, OpaqueDrawsGoNearToFarAndBlendedOnesFarToNear) {
  MakeCamera(kSky);
  for (float z : {10.f, 30.f, 20.f}) MakeMesh("Cube", {0, 0, z}, Color::white());
  MakeMesh("Plane", {0, -1, 5}, Color::white())->transform()->SetLocalScale({8, 1, 8});
  for (float z : {12.f, 25.f}) {
    auto* glass = MakeMesh("Cube", {2, 0, z}, {1, 1, 1, 0.5f});
    glass->sharedMaterial()->shader = "Transparent";
  }
  Run(1);
  const RenderScene scene = RenderScene::Collect();
  ASSERT_FALSE(scene.cameras.empty());
  platform::desktop::GpuMeshCache cache;
  platform::desktop::DrawBatcher batcher;
  batcher.Build(scene, scene.cameras.front(), kHeight, cache, 1);
  const std::vector<float>& data = batcher.instanceData();
  auto zOf = [&](size_t instance) { return data[instance * platform::desktop::DrawBatcher::kInstanceFloats + 14]; };
  auto zs = [&](const platform::desktop::DrawBatcher::Call& c) {
    std::vector<float> out;
    for (size_t i = 0; i < c.instances; ++i) out.push_back(zOf(c.firstInstance + i));
    return out;
  };

  ASSERT_EQ(batcher.opaque().size(), 2u);
  EXPECT_EQ(zs(batcher.opaque()[0]), (std::vector<float>{10, 20, 30})) << "the cubes first, nearest first";
  EXPECT_EQ(zs(batcher.opaque()[1]), (std::vector<float>{5})) << "the wide ground after them";
  ASSERT_EQ(batcher.blended().size(), 1u);
  EXPECT_EQ(zs(batcher.blended()[0]), (std::vector<float>{25, 12}));
  EXPECT_EQ(batcher.blended()[0].blend, platform::desktop::DrawBatcher::Blend::Alpha);
}

// The scene pass hands the rasterisers a part of the frame once its draws
// may fill enough of the screen: each call says how much that is, falling
// with the square of the distance, and all of it for a camera inside.
TEST_F(DesktopTest, ACallSaysHowMuchOfTheScreenItMayFill) {
  Camera* cam = MakeCamera(kSky);
  cam->transform()->SetPosition({0, 0, 0});
  cam->transform()->LookAt({0, 0, 1});
  auto* box = MakeMesh("Cube", {0, 0, 10}, Color::white());
  Run(1);
  auto pixels = [&] {
    const RenderScene scene = RenderScene::Collect();
    platform::desktop::GpuMeshCache cache;
    platform::desktop::DrawBatcher batcher;
    batcher.Build(scene, scene.cameras.front(), kHeight, cache, 1);
    return batcher.opaque().empty() ? -1.f : batcher.opaque().front().pixels;
  };
  const float at10 = pixels();
  box->transform()->SetPosition({0, 0, 20});
  const float at20 = pixels();
  ASSERT_GT(at20, 0.f);
  EXPECT_NEAR(at10 / at20, 4.f, 0.2f);
  EXPECT_LT(at10, float(kWidth * kHeight)) << "a one-metre box ten metres away fills part of the screen";

  MakeMesh("Cube", {0, 0, 20.5f}, Color::white());
  EXPECT_NEAR(pixels() / at20, 2.f, 0.1f) << "instances of one call add up";

  box->transform()->SetPosition({0, 0, 0});
  box->transform()->SetLocalScale({10, 10, 10});
  EXPECT_GE(pixels(), float(kWidth * kHeight)) << "the camera inside the box";
}

// Round primitives seen small swap to coarser stand-ins: by the size of the
// whole thing, or by how wide their round part is (a tall thin post far
// off is a line on screen, however tall).
TEST(GpuMeshCacheTest, RoundThingsSeenSmallGetFewerSides) {
  platform::desktop::GpuMeshCache cache;
  const Mesh* cylinder = Mesh::GetPrimitive("Cylinder").get();
  auto sides = [&](float radiusPixels, float acrossPixels) -> size_t {
    const auto* stand = cache.DistantVersion(cylinder, radiusPixels, acrossPixels);
    return stand ? (*stand)->triangles.size() / 3 : Mesh::GetPrimitive("Cylinder")->triangles.size() / 3;
  };
  const size_t full = sides(100, 100), small = sides(10, 10), tiny = sides(100, 1);
  EXPECT_LT(small, full);
  EXPECT_LT(tiny, small);
  EXPECT_EQ(sides(10, 1), tiny) << "a far post is both small and thin";
  EXPECT_EQ(sides(30, 30), full);
  EXPECT_EQ(cache.DistantVersion(Mesh::GetPrimitive("Cube").get(), 1, 1), nullptr) << "a box has no sides to spare";
}

// Texts in many sizes outgrow the atlas's first texture; what was drawn
// before it grew still reads.
TEST_F(DesktopTest, TextsKeepTheirGlyphsWhenTheAtlasGrows) {
  MakeCamera(Color::black());
  Canvas* canvas = MakeCanvas("Hud");
  auto label = [&](const std::string& s, Rect rect, int size) {
    auto* rt = RectTransform::Create(s, canvas->transform());
    rt->SetLayout({0, 0}, {0, 0}, {0, 0}, {rect.x, rect.y}, {rect.width, rect.height});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::white();
    return rt;
  };
  RectTransform* first = label("Tramline", {40, 1500, 1000, 300}, 120);
  Run(1);
  auto whiteIn = [&](const Frame& f, Rect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y)
      for (int x = int(r.x); x < int(r.xMax()); ++x) n += Near(f.At(x, y), Color::white(), 0.1f) ? 1 : 0;
    return n;
  };
  const int before = whiteIn(Capture(), first->worldRect());
  ASSERT_GT(before, 100);
  const int startSize = renderer->uiPass().atlas().size();

  for (int i = 0; i < 16; ++i)
    label("The quick brown fox jumps over the lazy dog 0123456789", {0, float(i) * 80, 1080, 80}, 30 + i * 4);
  Run(2);
  EXPECT_GT(renderer->uiPass().atlas().size(), startSize) << "the atlas grew";
  EXPECT_NEAR(whiteIn(Capture(), first->worldRect()), before, before / 20) << "the first text looks as it did";
}

// Every kind of UI drawing has its program from the start: a screen that
// first shows a rounded button, a fill or a sliced picture compiles nothing.
TEST_F(DesktopTest, NoScreenCompilesAProgramOnceTheGameRuns) {
  MakeCamera(Color::black());
  Canvas* canvas = MakeCanvas("Hud");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Rounded", {100, 100, 400, 160}, Color::white(), &clicks);
  const FillMethod methods[] = {FillMethod::Horizontal, FillMethod::Radial360};
  for (int i = 0; i < 2; ++i) {
    Image* img = MakeImage(canvas, "Fill", {100, 400 + 400 * float(i), 300, 300}, Color::white());
    img->type = ImageType::Filled;
    img->fillMethod = methods[i];
    img->SetFillAmount(0.6f);
  }
  auto* rt = RectTransform::Create("Label", canvas->transform());
  rt->SetLayout({0, 0}, {0, 0}, {0, 0}, {100, 1500}, {800, 120});
  rt->gameObject()->AddComponent<Text>()->text = "Level 2";
  Run(1);

  // A pass of its own, so what the suite drew before does not count.
  platform::desktop::GlUiPass pass;
  ASSERT_TRUE(pass.ready());
  const int before = platform::desktop::GlProgram::builds();
  const std::unordered_set<uint64_t> rounded{button->gameObject()->GetInstanceID()};
  pass.Draw(engine::BuildUiDrawList(kWidth, kHeight), rounded, kWidth, kHeight);
  EXPECT_GE(pass.drawCalls(), 2) << "the shapes and the text were drawn";
  EXPECT_EQ(platform::desktop::GlProgram::builds(), before);
}

// Filled images show only their filled part; probes in 0..1 of the rect.
TEST_F(DesktopTest, FilledImagesShowTheirFilledPart) {
  MakeCamera(Color::black());
  Canvas* canvas = MakeCanvas("Hud");
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    Vector2 inside, outside;
  };
  const Case cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {"horizontal from the right", FillMethod::Horizontal, 1, 0.3f, {0.85f, 0.5f}, {0.5f, 0.5f}},
      {"vertical from the bottom", FillMethod::Vertical, 0, 0.4f, {0.5f, 0.2f}, {0.5f, 0.8f}},
      // Clockwise from the top: a quarter covers the upper right.
      {"radial from the top", FillMethod::Radial360, 2, 0.25f, {0.75f, 0.8f}, {0.25f, 0.8f}},
      {"radial from the bottom", FillMethod::Radial360, 0, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
  };
  std::vector<Image*> images;
  for (int i = 0; i < 5; ++i) {
    Image* img = MakeImage(canvas, cases[i].name, {80, 40 + float(i) * 360, 300, 300}, Color::white());
    img->type = ImageType::Filled;
    img->fillMethod = cases[i].method;
    img->fillOrigin = cases[i].origin;
    img->SetFillAmount(cases[i].amount);
    images.push_back(img);
  }
  Run(2);
  Frame f = Capture();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].name);
    Rect r = images[size_t(i)]->rectTransform()->worldRect();
    auto probe = [&](Vector2 p) { return f.At(int(r.x + p.x * r.width), int(r.y + p.y * r.height)); };
    EXPECT_TRUE(Near(probe(cases[i].inside), Color::white()));
    EXPECT_TRUE(Near(probe(cases[i].outside), Color::black()));
  }
}

// A capture behind a panel: shown from the one GL copy once it is marked for
// the screen only, and that copy goes when nothing holds the texture.
TEST_F(DesktopTest, AScreenOnlyTextureIsDrawnFromItsGlCopyWhichGoesWithIt) {
  MakeCamera(Color::black());
  Canvas* canvas = MakeCanvas("Hud");
  Image* img = MakeImage(canvas, "Capture", {20, 20, 200, 200}, Color::white());
  auto capture = std::make_shared<Texture2D>(8, 8);
  capture->Fill({0.9f, 0.2f, 0.1f});
  capture->Apply(true);
  img->SetSprite(Sprite::Create(capture, Rect(0, 0, 8, 8), {0, 0}));
  Run(3);
  EXPECT_TRUE(capture->pixels().empty()) << "the renderer let the copy in memory go";
  EXPECT_EQ(capture->GetPixel(1, 1).a, 0.f) << "reading it back gives clear black";
  Rect r = img->rectTransform()->worldRect();
  EXPECT_TRUE(Near(Capture().At(int(r.center().x), int(r.center().y)), {0.9f, 0.2f, 0.1f}))
      << "frames after the upload still show it";

  // The cache itself: a readable texture keeps its pixels; any GL copy goes
  // once its texture has gone.
  platform::desktop::TextureCache cache;
  auto readable = std::make_shared<Texture2D>(4, 4);
  auto screenOnly = std::make_shared<Texture2D>(4, 4);
  screenOnly->Apply(true);
  const platform::desktop::GlTexture* kept = cache.Runtime(readable);
  const platform::desktop::GlTexture* shown = cache.Runtime(screenOnly);
  ASSERT_TRUE(kept && shown);
  const GLuint keptId = kept->id, shownId = shown->id;
  EXPECT_EQ(readable->pixels().size(), 64u);
  EXPECT_TRUE(screenOnly->pixels().empty());
  EXPECT_EQ(cache.Runtime(screenOnly), shown) << "an unchanged texture needs no pixels to be shown again";
  screenOnly->SetPixels(4, 4, std::vector<uint8_t>(64, 200));
  EXPECT_EQ(cache.Runtime(screenOnly), shown) << "new pixels go up into the same texture";
  EXPECT_TRUE(screenOnly->pixels().empty());
  screenOnly.reset();
  readable.reset();
  cache.DropUnused();
  EXPECT_FALSE(glIsTexture(keptId));
  EXPECT_FALSE(glIsTexture(shownId));
}

TEST_F(DesktopTest, EscPressesTheTopMostInteractableBackButton) {
  MakeCamera(kSky);
  int under = 0, over = 0, locked = 0;
  Canvas* menu = MakeCanvas("Menu", 0);
  Canvas* popup = MakeCanvas("Popup", 5);
  MakeButton(menu, "Back", {20, 20, 200, 100}, kButton, &under)->gameObject()->AddComponent<BackButton>();
  MakeButton(popup, "Close", {20, 20, 200, 100}, kButton, &over)->gameObject()->AddComponent<BackButton>();
  Button* disabled = MakeButton(popup, "Locked", {300, 20, 200, 100}, kButton, &locked);
  disabled->gameObject()->AddComponent<BackButton>();
  disabled->interactable = false;
  Run(1);

  auto esc = [&] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    Push(e);
    e.type = SDL_KEYUP;
    Push(e);
    Run(2);
  };
  esc();
  EXPECT_EQ(over, 1) << "the popup's close button is on top";
  EXPECT_EQ(under + locked, 0);
  popup->gameObject()->SetActive(false);
  esc();
  EXPECT_EQ(under, 1) << "with the popup gone, the menu's back button";
  menu->gameObject()->SetActive(false);
  esc();  // no back button on screen: nothing happens
  EXPECT_EQ(over + under + locked, 2);
}

TEST_F(DesktopTest, ThrottleHeldWhileAnyOfSpaceTheAButtonOrTheTriggerIsDown) {
  auto key = [&](bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLK_SPACE;
    Push(e);
  };
  auto padA = [&](bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Push(e);
  };
  auto trigger = [&](float v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    e.caxis.value = Sint16(v * 32767);
    Push(e);
  };
  struct Step {
    std::function<void()> act;
    bool held;
  };
  const Step steps[] = {
      {[&] { key(true); }, true},      {[&] { padA(true); }, true},     {[&] { key(false); }, true},
      {[&] { trigger(0.9f); }, true},  {[&] { padA(false); }, true},    {[&] { trigger(0.4f); }, true},
      {[&] { trigger(0.1f); }, false}, {[&] { trigger(0.8f); }, true},  {[&] { trigger(0.f); }, false},
  };
  int i = 0;
  for (const Step& s : steps) {
    s.act();
    Run(2);
    EXPECT_EQ(Input::GetKey(KeyCode::Space), s.held) << "after step " << i;
    ++i;
  }
}

namespace {
struct PauseProbe : Component {
  std::vector<std::string> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};
}  // namespace

TEST_F(DesktopTest, LosingFocusSendsTheGameToTheBackgroundAndBack) {
  auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
  Run(1);
  auto focus = [&](bool on) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = on ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    events->Handle(e);
  };
  focus(false);
  EXPECT_EQ(platform::ads::AppStateEventNotifier::CurrentState(), platform::ads::AppState::Background);
  focus(false);  // repeated: nothing more
  focus(true);
  EXPECT_EQ(platform::ads::AppStateEventNotifier::CurrentState(), platform::ads::AppState::Foreground);
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
}

// What the sky may leave out: the screen behind whole opaque boxes in front
// and behind grounds seen from above, taken together; not what a
// see-through box covers, nor a ground seen from below, nor a box the near
// plane cuts (its cut shows its inside, which is back faces).
TEST_F(DesktopTest, TheScreenCoverIsWhatOpaqueBoxesAndGroundsHide) {
  Camera* cam = MakeCamera(kSky);
  cam->transform()->SetPosition({0, 0, 0});
  cam->transform()->LookAt({0, 0, 1});
  auto hidden = [&](int x0, int y0, int x1, int y1) {
    const RenderScene scene = RenderScene::Collect();
    platform::desktop::ScreenCover cover;
    cover.Build(scene, scene.cameras.front(), kWidth, kHeight);
    return cover.Hides(x0, y0, x1, y1);
  };
  const int cx = kWidth / 2, cy = kHeight / 2;
  auto* left = MakeMesh("Cube", {-0.9f, 0, 10}, Color::white());
  left->transform()->SetLocalScale({2, 4, 1});
  EXPECT_TRUE(hidden(cx - 20, cy - 20, cx - 2, cy + 20)) << "the left half of the middle, behind the box";
  EXPECT_FALSE(hidden(cx - 20, cy - 20, cx + 20, cy + 20)) << "the middle, half of it beside the box";
  MakeMesh("Cube", {0.9f, 0, 10}, Color::white())->transform()->SetLocalScale({2, 4, 1});
  EXPECT_TRUE(hidden(cx - 20, cy - 20, cx + 20, cy + 20)) << "two boxes side by side hide the middle together";
  EXPECT_FALSE(hidden(0, 0, 10, 10)) << "a corner of the screen";

  left->sharedMaterial()->shader = "Transparent";
  left->sharedMaterial()->color = {1, 1, 1, 0.5f};
  EXPECT_FALSE(hidden(cx - 20, cy - 20, cx - 2, cy + 20)) << "a see-through box hides nothing";
  left->gameObject()->SetActive(false);

  auto* near = MakeMesh("Cube", {0, 0, 1}, Color::white());
  near->transform()->SetLocalScale({4, 4, 4});
  EXPECT_FALSE(hidden(cx - 20, cy - 20, cx - 2, cy + 20)) << "a box around the near plane";
  near->gameObject()->SetActive(false);

  auto* ground = MakeMesh("Plane", {0, -1, 50}, Color::white());
  ground->transform()->SetLocalScale({10, 1, 10});
  EXPECT_TRUE(hidden(0, 0, kWidth, cy / 2)) << "the ground below the horizon, seen from above";
  EXPECT_FALSE(hidden(0, cy + 10, kWidth, cy + 20)) << "the sky above the horizon";
  ground->transform()->SetPosition({0, 1, 50});
  EXPECT_FALSE(hidden(0, kHeight - cy / 2, kWidth, kHeight)) << "a ceiling seen from below is a back face";
}
