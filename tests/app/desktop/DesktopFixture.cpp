#include "DesktopFixture.h"

#include <cmath>

using namespace engine;

// The system's D-Bus and GL libraries keep a few allocations for the life of
// the process; they are theirs to free, not ours.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this hook up by name, hence the C linkage. Each line is one pattern,
  // matched against the stack of a leaked allocation.
  return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libX11.so\n";
}

// The software GL driver's shader compiler (libLLVM, loaded with the driver)
// keeps 24 bytes of thread-local variables that the C library allocates with
// malloc the first time a thread uses them. This compiler's sanitizer runtime
// guesses the size of such a block from the two words in front of it whenever
// the block starts 16 bytes into a page, a layout the C library dropped years
// ago: there it reads the allocator's own header, takes it for an address
// range, and the leak checker's scan of that range at exit dies with
// "Tracer caught signal 11". Whether the block lands there depends only on how
// many small allocations came before it, so a different core count (the
// driver makes one rasteriser thread per core) turns the crash on or off.
// Without the guess the leak checker still scans these blocks: they are heap
// blocks that the loader allocated, which it counts as reachable and follows.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

::testing::AssertionResult DrawOffScreenKeepingTheDriver() {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  static auto* lingering = new platform::desktop::DesktopWindow;
  if (lingering->isOpen()) return ::testing::AssertionSuccess();
  platform::desktop::WindowOptions small;
  small.width = small.height = 64;
  small.hidden = true;
  std::string error;
  if (!lingering->Open(small, error)) return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

void DesktopTest::SetUpTestSuite() {
  skipReason.clear();
  if (!platform::desktop::VirtualDisplay::Available()) {
    skipReason = "Xvfb is not installed (apt-get install xvfb): the desktop front end needs a display to test";
    return;
  }
  std::string error;
  display = std::make_unique<platform::desktop::VirtualDisplay>();
  if (!display->Start(error)) {
    skipReason = "Xvfb did not start: " + error;
    display.reset();
    return;
  }
  window = std::make_unique<platform::desktop::DesktopWindow>();
  platform::desktop::WindowOptions o;
  o.width = kWidth;
  o.height = kHeight;
  if (!window->Open(o, error)) {
    skipReason = "no GL 3.3 window on the virtual display: " + error;
    window.reset();
    return;
  }
  renderer = std::make_unique<platform::desktop::GlRenderer>();
  events = std::make_unique<platform::desktop::DesktopEvents>(*window, app::GameEventHooks());
}

void DesktopTest::TearDownTestSuite() {
  events.reset();
  renderer.reset();
  // The GL context and the X server stay until the process ends: closing
  // them unloads the GL driver, and the leak checker then finds the
  // driver's own allocations with no owner left. Xvfb goes with this
  // process.
  lingeringWindows->push_back(window.release());
  lingeringDisplays->push_back(display.release());
}

void DesktopTest::SetUp() {
  WorldTest::SetUp();
  // Skipping leaves SetUp before the renderer is touched, which may be null here. TearDown still
  // runs, so the base SetUp has to come first.
  if (!skipReason.empty()) GTEST_SKIP() << skipReason;
  ASSERT_TRUE(renderer->ready()) << "the shaders did not build";
  events->Pump();  // whatever the window system sent while nobody listened
  events->UpdateScreenSize();
  // Click and the tests compute with these constants, so a window of another size would put their
  // points in the wrong place.
  ASSERT_EQ(Screen::width(), kWidth);
  ASSERT_EQ(Screen::height(), kHeight);
  RenderSystem::SetRenderer(renderer.get());
  RenderSystem::Ensure();
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

void DesktopTest::TearDown() {
  // The renderer outlives the test's world, so it is detached first; the next SetUp attaches it
  // again.
  RenderSystem::SetRenderer(nullptr);
  WorldTest::TearDown();
}

void DesktopTest::Run(int n) {
  for (int i = 0; i < n; ++i) {
    // Pumped before the frame, so events already pushed count in the first frame run.
    events->Pump();
    Frames(1);
  }
}

DesktopTest::Frame DesktopTest::Capture() {
  Frame f;
  EXPECT_TRUE(renderer->CaptureScreen(f.width, f.height, f.rgba));
  return f;
}

Color DesktopTest::Frame::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  // Four bytes per pixel, rows from the bottom: in a frame 270 wide, pixel (2, 478) starts at (478
  // * 270 + 2) * 4 = 516248.
  const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// SDL copies the event, so callers may change and reuse theirs. A failed assertion returns from
// Push alone, not from its caller.
void DesktopTest::Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Rows are flipped on the way: in a window 480 high, engine row 0 becomes SDL row 479.
void DesktopTest::Click(Vector2 screen) {
  // SDL counts window rows from the top.
  const int x = int(screen.x), y = kHeight - 1 - int(screen.y);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(window->sdl());
  e.motion.x = x;
  e.motion.y = y;
  Push(e);
  // SDL_Event is a union, so the motion fields are cleared before the button fields are filled in.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(window->sdl());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  Push(e);
  // A frame between press and release lets the engine see the button held.
  Run(1);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);
  Run(2);
}

Camera* DesktopTest::MakeCamera(Color background) {
  auto* go = GameObject::Create("Main Camera");
  go->tag = "MainCamera";
  // Looks down at the origin from behind and above, so a mesh placed there appears in the middle
  // of the frame.
  go->transform()->SetPosition({0, 4, -10});
  go->transform()->LookAt({0, 0, 0});
  auto* cam = go->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = background;
  return cam;
}

void DesktopTest::MakeLight() {
  auto* go = GameObject::Create("Sun");
  go->transform()->SetEulerAngles({50, 30, 0});
  go->AddComponent<Light>();
}

MeshRenderer* DesktopTest::MakeMesh(const std::string& primitive, Vector3 position, Color color) {
  auto* go = GameObject::Create(primitive);
  go->transform()->SetPosition(position);
  go->AddComponent<MeshFilter>()->primitive = primitive;
  auto* r = go->AddComponent<MeshRenderer>();
  // Each mesh gets its own material, so a test can change one shader or colour without touching
  // the others.
  auto m = std::make_shared<Material>();
  m->color = color;
  r->SetSharedMaterial(m);
  return r;
}

Canvas* DesktopTest::MakeCanvas(const std::string& name, int sortingOrder) {
  auto* rt = RectTransform::Create(name, nullptr);
  auto* canvas = rt->gameObject()->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  rt->gameObject()->AddComponent<CanvasScaler>();
  return canvas;
}

Image* DesktopTest::MakeImage(Component* parent, const std::string& name, Rect r, Color c) {
  auto* rt = RectTransform::Create(name, parent->transform());
  // Zero anchors and pivot tie the box's bottom-left corner to its parent's, which makes r a plain
  // offset and size.
  rt->SetLayout({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->color = c;
  return img;
}

Button* DesktopTest::MakeButton(Component* parent, const std::string& name, Rect r, Color c, int* clicks) {
  auto* img = MakeImage(parent, name, r, c);
  auto* b = img->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  // The listener keeps the pointer, so the counter must not be null and must last as long as the
  // button can be clicked.
  b->onClick.AddListener([clicks] { ++*clicks; });
  return b;
}

// Alpha is not compared. The default tolerance of 0.06 allows about 15 steps of 255 in each
// channel.
bool Near(Color a, Color b, float t) {
  return std::fabs(a.r - b.r) <= t && std::fabs(a.g - b.g) <= t && std::fabs(a.b - b.b) <= t;
}
