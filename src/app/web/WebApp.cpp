#include "app/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/Boot.h"
#include "app/PlaySession.h"
#include "app/RunLoop.h"
#include "app/RunRecorder.h"
#include "app/web/WebGameKeys.h"
#include "platform/ads_sdk/EventDelivery.h"
#include "platform/desktop/gl/GlApi.h"
#include "platform/desktop/gl/GlRenderer.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/web/audio/WebAudioBackend.h"
#include "platform/device/PreferredLanguage.h"
#include "platform/device/ShareSheet.h"
#include "platform/web/device/BrowserClipboard.h"
#include "platform/web/device/BrowserLanguage.h"
#include "platform/web/device/BrowserUrlOpener.h"
#include "platform/web/window/WebCanvas.h"
#include "platform/web/window/WebEvents.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/time/Clock.h"

namespace app {
namespace {

// Tells the page the run is over: its exit status, and where the JSON
// report is when one was asked for.
EM_JS(void, tl_page_run_ended, (int status, const char* reportPath), {
  if (typeof Module.onRunEnded === "function") Module.onRunEnded(status, UTF8ToString(reportPath));
});
// Shows a stop the game cannot go on from (a scene or template that does
// not load) on the page itself.
EM_JS(void, tl_page_show_error, (const char* title, const char* detail), {
  if (typeof Module.showError === "function") Module.showError(UTF8ToString(title), UTF8ToString(detail));
});

// The page's own origin ("http://127.0.0.1:8080"); the caller frees it.
EM_JS(char*, tl_page_origin, (), {
  const text = location.origin;
  const n = lengthBytesUTF8(text) + 1;
  const p = _malloc(n);
  stringToUTF8(text, p, n);
  return p;
});

std::string PageOrigin() {
  char* text = tl_page_origin();
  std::string origin = text ? text : "";
  std::free(text);
  return origin;
}

// A driven run plays frames of the fixed step for this long in each of the
// page's frames, so it ends quickly and the page still draws and answers.
constexpr double kDrivenSliceMs = 12.0;

struct WebRun {
  AppOptions options;
  // Made before the world and gone after it: the world's last frame draws.
  std::unique_ptr<platform::web::WebCanvas> canvas;
  std::unique_ptr<platform::desktop::GlRenderer> renderer;
  std::unique_ptr<platform::web::WebEvents> events;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<PlaySession> session;
  engine::VirtualClock* fixedClock = nullptr;  // driven runs: game time in whole steps
  // The frames, as every front end runs them; the page's repaints call it.
  std::unique_ptr<RunLoop> loop;
  FramePacer pacer;
  int framesAtEnd = 0;  // what the loop had played when the run ended
  bool ended = false;
  // The work of the last played frames in ms (a step, drawn; and the
  // drawing finished when the page measures, see tramline-page.js's ?measure).
  std::vector<double> frameMs;
  size_t nextFrameMs = 0;
};

constexpr size_t kFramesTimed = 120;

EM_JS(int, tl_page_measures, (), { return Module.tlMeasure ? 1 : 0; });

WebRun& Run() {
  static WebRun* run = new WebRun;  // lives as long as the page
  return *run;
}

int FramesPlayed(const WebRun& run) { return run.loop ? run.loop->frames() : run.framesAtEnd; }

// `stop` is a copy: the loop that held it goes here.
void EndRun(WebRun& run, std::optional<engine::PlayerError> stop, bool finished) {
  run.ended = true;
  emscripten_cancel_main_loop();
  int status = 0;
  if (stop) run.session->Stop("the game cannot go on: " + stop->Text());
  if (run.session->Drives() || !run.options.report.empty()) {
    status = run.session->End(FramesPlayed(run), !finished);
  } else if (stop) {
    std::cerr << "tramline: the game cannot go on: " << stop->Text() << "\n";
    status = 1;
  }
  run.framesAtEnd = FramesPlayed(run);
  run.loop.reset();
  run.session.reset();
  engine::PlayerPrefs::Save();
  Shutdown(run.world);
  run.events.reset();
  engine::Audio::SetBackend(nullptr);
  platform::device::DesktopShare::SetClipboardHook(nullptr);
  platform::device::PreferredLanguage::SetHook(nullptr);
  if (stop) {
    status = 1;
    tl_page_show_error("The game cannot go on", stop->Text().c_str());
  }
  std::cout.flush();
  tl_page_run_ended(status, run.options.report.c_str());
}

// Ends the run once its loop has: a stop the game cannot go on from, a
// driven run whose drivers are done, the frame limit or a quit.
void EndRunAsLoopDid(WebRun& run) {
  const bool finished = !run.loop->stop() && (!run.session->Drives() || run.session->Finished());
  EndRun(run, run.loop->stop(), finished);
}

// The page's repaint callback.
void Frame() {
  WebRun& run = Run();
  if (run.ended) return;
  if (run.fixedClock) {
    // A driven run plays frames of the fixed step for a slice of each
    // repaint. The headless frames draw nothing, as the native headless
    // run's do; the slice's last frame draws, so the page shows the run.
    const double start = emscripten_get_now();
    engine::RenderSystem::SetRenderer(nullptr);
    while (emscripten_get_now() - start < kDrivenSliceMs) {
      if (!run.loop->Frame()) {
        EndRunAsLoopDid(run);
        return;
      }
    }
    if (run.renderer) engine::RenderSystem::SetRenderer(run.renderer.get());
    if (!run.loop->Frame()) EndRunAsLoopDid(run);
    return;
  }
  // A player's run: one frame in a repaint that one falls due in.
  if (!run.pacer.Due(FramePacer::RateFor(true))) return;
  if (run.canvas && run.canvas->Update()) engine::Screen::SetSize(run.canvas->width(), run.canvas->height());
  const double start = emscripten_get_now();
  if (!run.loop->Frame()) {
    EndRunAsLoopDid(run);
    return;
  }
  if (run.renderer && tl_page_measures()) {
    // WebGL's finish does not wait for the browser's GPU process; reading a
    // pixel back does.
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  }
  const double took = emscripten_get_now() - start;
  if (run.frameMs.size() < kFramesTimed) run.frameMs.push_back(took);
  else run.frameMs[run.nextFrameMs++ % kFramesTimed] = took;
}

// The canvas and its renderer; false (with the page told why) when the
// browser has no WebGL 2 and the run needs a picture.
bool OpenCanvas(WebRun& run, bool driven) {
  run.canvas = std::make_unique<platform::web::WebCanvas>();
  std::string error;
  if (!run.canvas->Open("#canvas", error)) {
    run.canvas.reset();
    if (driven) {
      engine::Debug::LogWarning("The run plays without a picture: " + error);
      return true;
    }
    tl_page_show_error("The game cannot start", error.c_str());
    return false;
  }
  if (driven) run.canvas->FixSize(run.options.width, run.options.height);
  run.renderer = std::make_unique<platform::desktop::GlRenderer>();
  if (!run.renderer->ready()) {
    run.renderer.reset();
    if (driven) return true;
    tl_page_show_error("The game cannot start", "the WebGL shaders did not build (see the console)");
    return false;
  }
  engine::RenderSystem::SetRenderer(run.renderer.get());
  return true;
}

}  // namespace

// For the page and its tests: ends a run now, with its report (a played
// run asked for one with ?report=), and what the run has seen so far.
extern "C" {
EMSCRIPTEN_KEEPALIVE void tramline_end_run() {
  WebRun& run = Run();
  if (!run.ended && run.session) EndRun(run, std::nullopt, true);
}

// {"frame": n, "coins": n, "broadcasts": [...], "panels": [...]} as a
// malloc'ed string the caller frees.
EMSCRIPTEN_KEEPALIVE char* tramline_progress() {
  WebRun& run = Run();
  nlohmann::json j = nlohmann::json::object();
  j["frame"] = FramesPlayed(run);
  j["ended"] = run.ended;
  if (!run.frameMs.empty()) {
    std::vector<double> sorted = run.frameMs;
    std::sort(sorted.begin(), sorted.end());
    j["frameMs"] = sorted[sorted.size() / 2];
  }
  if (run.session) {
    const RunRecorder& r = run.session->recorder();
    j["coins"] = r.coinBalance();
    nlohmann::json names = nlohmann::json::array();
    for (const auto& b : r.broadcasts()) names.push_back(b.name);
    j["broadcasts"] = std::move(names);
    j["panels"] = r.panelsOnScreen();
  }
  const std::string text = j.dump();
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}
}

void StartWebApp(const AppOptions& options) {
  WebRun& run = Run();
  run.options = options;
  std::unique_ptr<engine::Clock> clock;
  const bool driven = options.autoplay || !options.script.empty();
  if (driven || !options.record.empty()) {
    auto fixed = std::make_unique<engine::VirtualClock>();
    run.fixedClock = fixed.get();
    clock = std::move(fixed);
    // As in a headless run, the ad network answers on the game's clock, so
    // a driven page plays the same frames as the native run it is compared to.
    if (driven) platform::ads::EventDelivery::UseGameClock(true);
  } else {
    clock = std::make_unique<engine::RealClock>();
  }
  if (!OpenCanvas(run, driven)) {
    tl_page_run_ended(1, "");
    return;
  }
  if (driven || !run.canvas) {
    engine::Screen::SetSize(options.width, options.height);
  } else {
    engine::Screen::SetSize(run.canvas->width(), run.canvas->height());
    // A player at the page: their keys, fingers and browser tabs.
    auto audio = std::make_shared<platform::web::WebAudioBackend>();
    platform::web::WebEventHooks hooks = WebGameHooks();
    if (audio->available()) {
      engine::Audio::SetBackend(audio);
      hooks.gesture = [audio] { audio->Resume(); };
    }
    run.events = std::make_unique<platform::web::WebEvents>(*run.canvas, std::move(hooks));
    platform::device::UrlOpener::SetBackend(std::make_shared<platform::web::BrowserUrlOpener>());
    platform::device::DesktopShare::SetClipboardHook(platform::web::CopyToClipboard);
    // The game starts in the browser's language (--lang in the address still wins).
    platform::device::PreferredLanguage::SetHook(platform::web::BrowserLanguage);
  }
  run.world = Boot(options, std::move(clock));
  engine::RenderSystem::Ensure();
  // A page may only ask its own server (the browser blocks other origins
  // that do not allow it): the connectivity probe asks for a file beside
  // the page.
  engine::Settings::Override("connectivity.probeUrl", PageOrigin() + "/probe.txt");
  std::string errors;
  run.session = PlaySession::Create(options, errors);
  if (!run.session) {
    std::cerr << errors;
    Shutdown(run.world);
    run.ended = true;
    tl_page_run_ended(2, "");
    return;
  }
  const int limit = options.frames > 0 ? options.frames : (run.session->Drives() ? run.session->frameBudget() : 0);
  RunLoop::Hooks hooks;
  hooks.afterFrame = [&run, limit](int frames) {
    if (run.session->Drives() && run.session->Finished()) return false;
    return limit <= 0 || frames < limit;
  };
  run.loop = std::make_unique<RunLoop>(*run.world, *run.session, run.fixedClock, options.fixedStep, std::move(hooks));
  // A scene or template that could not be loaded at boot ends the run at once.
  if (run.loop->stop()) {
    EndRun(run, run.loop->stop(), false);
    return;
  }
  // The browser calls Frame before every repaint; main returns to it now.
  emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace app
