#include "app/desktop/DesktopApp.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/Boot.h"
#include "app/PlaySession.h"
#include "app/RunLoop.h"
#include "app/desktop/GameKeys.h"
#include "platform/desktop/window/DesktopEvents.h"
#include "platform/desktop/gl/ErrorScreen.h"
#include "platform/desktop/gl/GlRenderer.h"
#include "platform/desktop/gl/PngFile.h"
#include "platform/desktop/gl/RenderWindow.h"
#include "platform/desktop/audio/SdlAudioBackend.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/UrlOpener.h"
#include "platform/device/Vibration.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/render/RenderSystem.h"

namespace app {
// The desktop program drives the desktop's device backends.
using namespace platform::desktop;

namespace {

namespace fs = std::filesystem;

// An installed game keeps its content beside the binary's prefix
// (bin/tramline and share/tramline/content); a build tree uses the folder it
// was configured with. Flags and $TRAMLINE_CONTENT still win.
void FindInstalledContent(const AppOptions& options) {
  if (!options.contentDir.empty() || std::getenv("TRAMLINE_CONTENT")) return;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  fs::path installed = exe.parent_path().parent_path() / "share" / "tramline" / "content";
  if (fs::exists(installed / "build.json", ec)) engine::Application::SetContentPath(installed);
}

bool SaveScreenshot(GlRenderer& renderer, const std::string& path) {
  PngImage img;
  if (!renderer.CaptureScreen(img.width, img.height, img.rgba)) {
    engine::Debug::LogWarning("Screenshot: the frame could not be read back");
    return false;
  }
  std::string error;
  if (!WritePng(path, img, error)) {
    engine::Debug::LogWarning("Screenshot: cannot write " + path + ": " + error);
    return false;
  }
  engine::Debug::Log("Screenshot saved to " + path);
  return true;
}

// Everything the front end installs into the engine, taken out again at the
// end so nothing points at the window once it is gone.
struct Bridges {
  Bridges(DesktopEvents& events, GlRenderer& renderer) {
    engine::RenderSystem::SetRenderer(&renderer);
    if (auto mixer = SdlAudioBackend::Open()) engine::Audio::SetBackend(mixer);
    platform::device::UrlOpener::UseReal();
    platform::device::DesktopShare::SetClipboardHook(
        [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    platform::device::DesktopVibration::SetRumbleHook(
        [&events](int milliseconds, float strength) { events.Rumble(milliseconds, strength); });
  }
  ~Bridges() {
    platform::device::DesktopVibration::SetRumbleHook(nullptr);
    platform::device::DesktopShare::SetClipboardHook(nullptr);
    engine::Audio::SetBackend(nullptr);
    engine::RenderSystem::SetRenderer(nullptr);
  }
};

}  // namespace

int RunDesktop(const AppOptions& options) {
  FindInstalledContent(options);
  RenderWindow rw;
  std::string error;
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  if (!OpenRenderWindow(wo, rw, error)) {
    std::cerr << "tramline: " << error << "\n";
    return 1;
  }
  DesktopWindow& window = rw.window;
  int status = 0;
  {
    GlRenderer& renderer = *rw.renderer;
    DesktopEvents events(window, GameEventHooks());
    events.UpdateScreenSize();
    Bridges bridges(events, renderer);
    renderer.SetPresent([&window] { window.Swap(); });

    // A recorded run keeps game time in whole frames of --step, as the
    // headless player that replays it does, so the replay matches frame for frame.
    engine::VirtualClock* frameClock = nullptr;
    std::unique_ptr<engine::Clock> clock;
    if (options.record.empty()) {
      clock = std::make_unique<engine::RealClock>();
    } else {
      auto fixed = std::make_unique<engine::VirtualClock>();
      frameClock = fixed.get();
      clock = std::move(fixed);
    }
    auto world = Boot(options, std::move(clock));
    ShowNoticeInTitle(window, engine::PlayerErrors::All());
    engine::RenderSystem::Ensure();
    // --autoplay and --script in a window: played where you can watch.
    std::string errors;
    auto session = PlaySession::Create(options, errors);
    if (!session) {
      std::cerr << errors;
      Shutdown(world);
      return 2;
    }

    bool ended = false;
    // A scene or template that cannot be loaded: the error screen, not a
    // loading screen that never ends.
    RunLoop::Hooks hooks;
    hooks.beforeFrame = [&](int) {
      if (events.closeRequested()) return false;
      events.Pump();
      if (events.closeRequested()) return false;
      if (engine::Screen::fullScreen() != window.fullscreen()) {
        window.SetFullscreen(engine::Screen::fullScreen());
        events.UpdateScreenSize();
      }
      return true;
    };
    hooks.afterFrame = [&](int frame) {
      if (session->Drives() && session->Finished()) {
        ended = true;
        return false;
      }
      if (frame >= (options.frames > 0 ? options.frames : session->frameBudget()) && session->Drives()) return false;
      if (options.frames > 0 && frame >= options.frames) return false;
      if (!options.screenshot.empty() && frame >= options.screenshotFrame) {
        if (!SaveScreenshot(renderer, options.screenshot)) status = 1;
        return false;
      }
      return true;
    };
    RunLoop loop(*world, *session, frameClock, options.fixedStep, std::move(hooks));
    // The renderer shows this frame when the next one is ready to draw.
    // Vsync paces the loop on a real display; without it (or with a frame
    // rate asked for) the pacer does.
    FramePacer pacer;
    loop.Run([&] { pacer.Wait(FramePacer::RateFor(window.vsync())); });
    const int frame = loop.frames();
    const std::optional<engine::PlayerError> stop = loop.stop();
    if (stop) session->Stop("the game cannot go on: " + stop->Text());
    if (session->Drives() || !options.report.empty() || !options.record.empty()) {
      const int played = session->End(frame, !ended);
      if (status == 0) status = played;
    }
    session.reset();
    engine::PlayerPrefs::Save();
    Shutdown(world);
    if (stop) {
      status = 1;
      ErrorScreen screen(PageFor(*stop));
      if (!screen.Run(window, options.screenshot, error)) std::cerr << "tramline: the error screen: " << error << "\n";
    }
  }
  return status;
}

}  // namespace app
