// Frame time of the whole game at its main menu (the town scene and the
// menu's canvas) at 540 x 960 through the desktop renderer on Mesa's
// software GL: the native half of the web build's comparison (bench/web_page.py
// runs this and the page in headless Chromium in the same run and prints
// their ratio). A frame is one step of the game on a fixed clock, drawn and
// finished (glFinish), so the figure is the work of a frame, not the pace
// of a display. Prints
//   ROW game_frame_native_ms <median> ms target -
// Starts its own virtual X display when Xvfb is installed, else needs DISPLAY.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/Boot.h"
#include "platform/desktop/gl/GlApi.h"
#include "platform/desktop/gl/GlRenderer.h"
#include "platform/desktop/window/DesktopWindow.h"
#include "platform/desktop/window/VirtualDisplay.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/time/Clock.h"

int main() {
  setenv("LP_NUM_THREADS", "2", 1);
  engine::Debug::SetEcho(false);
  std::unique_ptr<platform::desktop::VirtualDisplay> display;
  std::string error;
  if (platform::desktop::VirtualDisplay::Available()) {
    display = std::make_unique<platform::desktop::VirtualDisplay>();
    if (!display->Start(error)) {
      std::fprintf(stderr, "game frame bench skipped: Xvfb: %s\n", error.c_str());
      return 0;
    }
  } else if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "game frame bench skipped: needs Xvfb or a DISPLAY\n");
    return 0;
  }
  platform::desktop::DesktopWindow window;
  if (!window.Open({}, error)) {
    std::fprintf(stderr, "game frame bench skipped: %s\n", error.c_str());
    return 0;
  }
  SDL_GL_SetSwapInterval(0);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "tramline-game-frame-bench";
  std::filesystem::remove_all(data);
  std::vector<double> ms;
  {
    platform::desktop::GlRenderer renderer;
    renderer.SetPresent([&window] { window.Swap(); });
    engine::RenderSystem::SetRenderer(&renderer);
    app::AppOptions options;
    options.dataDir = data.string();
    engine::Screen::SetSize(540, 960);
    auto clock = std::make_unique<engine::VirtualClock>();
    engine::VirtualClock* fixed = clock.get();
    auto world = app::Boot(options, std::move(clock));
    engine::RenderSystem::Ensure();
    // Past the loading screen's hold to the main menu, then the measured frames.
    for (int frame = 0; frame < 900; ++frame) {
      fixed->Advance(1.0 / 60.0);
      const auto start = std::chrono::steady_clock::now();
      world->Step();
      glFinish();
      const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (frame >= 780) ms.push_back(took);
    }
    app::Shutdown(world);
    engine::RenderSystem::SetRenderer(nullptr);
  }
  std::filesystem::remove_all(data);
  std::sort(ms.begin(), ms.end());
  std::printf("ROW game_frame_native_ms %.3g ms target -\n", ms[ms.size() / 2]);
  return 0;
}
