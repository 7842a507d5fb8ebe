#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/TerminalText.h"

#if defined(TRAMLINE_HAS_DESKTOP) && __has_include("app/desktop/DesktopApp.h")
#include "app/desktop/DesktopApp.h"
#include "app/desktop/LevelPreviews.h"
// Needs both the build flag and the header; if either is absent, the #else branch in main is
// compiled.
#define TRAMLINE_RUN_DESKTOP 1
#endif

namespace {
// Either variable is enough, and one that is set but empty counts as no display.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}
}  // namespace

int main(int argc, char** argv) {
  app::AppOptions options = app::ParseOptions(argc, argv);
  if (!options.errors.empty()) {
    for (auto& e : options.errors) std::cerr << "tramline: " << engine::TerminalSafe(e) << "\n";
    std::cerr << "Try tramline --help\n";
    return 2;
  }
  if (options.help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "tramline " << TRAMLINE_VERSION << "\n";
    return 0;
  }
  if (options.quiet) engine::Debug::SetEcho(false);
#ifdef TRAMLINE_RUN_DESKTOP
  if (!options.previewDir.empty()) return app::RunLevelPreviews(options);
  if (!options.headless) {
    if (HasDisplay()) return app::RunDesktop(options);
    // A script still plays as written; without one the built-in player plays.
    if (options.script.empty()) options.autoplay = true;
    std::cerr << "tramline: no display found; running "
              << (options.script.empty() ? "the headless autoplay" : "the script headless") << " instead\n";
    options.headless = true;
  }
#else
  if (!options.previewDir.empty()) {
    std::cerr << "tramline: this build has no renderer; --preview-levels needs the desktop build\n";
    return 1;
  }
  if (!options.headless) {
    if (options.script.empty()) options.autoplay = true;
    std::cerr << "tramline: this build has no window; running "
              << (options.script.empty() ? "the headless autoplay" : "the script headless") << " instead\n";
    options.headless = true;
  }
  (void)HasDisplay;
#endif
  return app::RunHeadless(options);
}
