#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/desktop/GameKeys.h"
#include "platform/desktop/window/DesktopEvents.h"
#include "platform/desktop/window/DesktopWindow.h"
#include "platform/desktop/gl/GlRenderer.h"
#include "platform/desktop/window/VirtualDisplay.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "support/WorldFixture.h"

// One virtual X server, window and GL renderer for the whole suite (the
// software GL context is slow to make); each test gets a fresh world drawn
// through them. Without Xvfb the tests are skipped.
class DesktopTest : public WorldTest {
 public:
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Pumps window events into the engine and runs `n` frames.
  void Run(int n);
  struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    engine::Color At(int x, int y) const;  // screen pixels, origin bottom-left
  };
  Frame Capture();

  // A click as the window system delivers it, at a point in engine screen
  // pixels (origin bottom-left).
  void Click(engine::Vector2 screen);
  static void Push(SDL_Event e);

  // Scene parts.
  engine::Camera* MakeCamera(engine::Color background);
  void MakeLight();
  engine::MeshRenderer* MakeMesh(const std::string& primitive, engine::Vector3 position, engine::Color color);
  engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0);
  // A box placed from its parent's bottom-left corner, in canvas units.
  engine::Image* MakeImage(engine::Component* parent, const std::string& name, engine::Rect r, engine::Color c);
  engine::Button* MakeButton(engine::Component* parent, const std::string& name, engine::Rect r, engine::Color c,
                             int* clicks);

  static inline std::unique_ptr<platform::desktop::VirtualDisplay> display;
  static inline std::unique_ptr<platform::desktop::DesktopWindow> window;
  static inline std::unique_ptr<platform::desktop::GlRenderer> renderer;
  static inline std::unique_ptr<platform::desktop::DesktopEvents> events;
  static inline std::string skipReason;
  // Kept, never freed, once the suite is over (see TearDownTestSuite); one
  // of each for every time the suite ran (a repeated run starts it again).
  // The lists are never freed either, so the leak checker still finds them.
  static inline auto* lingeringWindows = new std::vector<platform::desktop::DesktopWindow*>;
  static inline auto* lingeringDisplays = new std::vector<platform::desktop::VirtualDisplay*>;
};

// For the tests that run a whole front end with no display: SDL draws off
// screen, and a small hidden window of the test's own keeps the GL driver
// loaded until the process ends (unloading it leaves the driver's
// allocations to the leak checker).
::testing::AssertionResult DrawOffScreenKeepingTheDriver();

// Channels within `tolerance` (0..1) of each other.
bool Near(engine::Color a, engine::Color b, float tolerance = 0.06f);
