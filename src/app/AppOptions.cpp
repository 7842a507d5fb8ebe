#include "app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/engine/core/Application.h"
#include "platform/engine/locale/Localization.h"

namespace app {
namespace {

// Succeeds only if the whole text is a number: "12" passes, while "12x", " 12", "+12" and an empty
// text fail. On "12x" out has already been set to 12 when false is returned, so callers parse into
// a local and store it after the check.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const char* StrategyName(AutoplayStrategy s) {
  switch (s) {
    case AutoplayStrategy::Win: return "win";
    case AutoplayStrategy::Crash: return "crash";
    case AutoplayStrategy::Random: return "random";
  }
  // Reached only by a value that matches no case, so a strategy added without its own case would
  // be reported as "win".
  return "win";
}

std::string UsageText() {
  return "Usage: tramline [options]\n"
         "\n"
         "Drive the tram: hold the mouse button, Space or Up (or a gamepad's A / right trigger)\n"
         "to speed up, let go to coast. Esc goes back or pauses, F11 toggles full screen.\n"
         "\n"
         "Options:\n"
         "  --help                 show this text and exit\n"
         "  --version              print the version and exit\n"
         "  --headless             run without a window or sound (virtual clock)\n"
         "  --autoplay[=STRATEGY]  let the built-in player play: win (default) plays each level\n"
         "                         to its end, crash drives into the first obstacle, random\n"
         "                         makes random choices (seeded by --seed) for soak runs\n"
         "  --levels N             levels the built-in player plays in a row (1-1000, default 1)\n"
         "  --script FILE          play the input script FILE (see docs/scripts.md)\n"
         "  --report FILE          write a JSON report of the run to FILE at exit\n"
         "  --record FILE          write what the player did to FILE as an input script\n"
         "  --preview-levels DIR   draw every level template from above into DIR, off screen, and quit\n"
         "  --frames N             stop after N frames\n"
         "  --step SECONDS         length of one headless frame (0.001-1, default 1/60)\n"
         "  --data-dir PATH        where progress and settings are saved\n"
         "                         (default $XDG_DATA_HOME/tramline)\n"
         "  --content PATH         the content folder to read\n"
         "  --memory-mb N          pretend the device has N MB of memory\n"
         "  --width N --height N   window size (default 540 x 960)\n"
         "  --fullscreen           start in full screen\n"
         "  --seed N               seed for the game's random choices and the random player\n"
         "  --faults SEED          soak: with --headless --autoplay, make the ad network, the\n"
         "                         connectivity probe, the analytics collector and the app's focus\n"
         "                         fail at random (seeded by SEED) and print the soak summary\n"
         "  --screenshot FILE      save a PNG of frame --screenshot-frame (default 120) and quit\n"
         "  --screenshot-frame N\n"
         "  --lang CODE            speak this language for the run (en, de, fr, es, pt-BR, it, pl,\n"
         "                         tr; default: the player's choice, else the system's language)\n"
         "  --quiet                do not echo the log to the terminal\n"
         "\n"
         "A run with --script or --autoplay exits with status 1 when a script step fails or the\n"
         "player misses its goal, and 2 for bad options or a script that does not parse.\n";
}

AppOptions ParseOptions(int argc, char** argv) {
  AppOptions o;
  auto need = [&](int& i, const std::string& flag) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      o.errors.push_back(flag + " needs a value");
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  // A whole number in [lo, hi]; the message names the flag and the range.
  auto integer = [&](int& i, const std::string& flag, auto& out, long long lo, long long hi, const char* what) {
    auto v = need(i, flag);
    if (!v) return;
    long long n = 0;
    if (!ParseNumber(*v, n) || n < lo || n > hi) {
      o.errors.push_back(flag + " expects " + what + ", not \"" + *v + "\"");
      return;
    }
    out = static_cast<std::remove_reference_t<decltype(out)>>(n);
  };
  auto path = [&](int& i, const std::string& flag, std::string& out, const char* what) {
    auto v = need(i, flag);
    if (!v) return;
    if (v->empty()) o.errors.push_back(flag + " expects " + what + ", not an empty text");
    else out = *v;
  };
  constexpr long long kIntMax = std::numeric_limits<int>::max();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a.rfind("--autoplay=", 0) == 0) {
      o.autoplay = true;
      const std::string s = a.substr(11);
      if (s == "win") o.autoplayStrategy = AutoplayStrategy::Win;
      else if (s == "crash") o.autoplayStrategy = AutoplayStrategy::Crash;
      else if (s == "random") o.autoplayStrategy = AutoplayStrategy::Random;
      else o.errors.push_back("--autoplay expects win, crash or random, not \"" + s + "\"");
    } else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--frames") integer(i, a, o.frames, 0, kIntMax, "a number of frames (0 for no limit)");
    else if (a == "--levels") integer(i, a, o.autoplayLevels, 1, kMaxLevels, "a number of levels from 1 to 1000");
    else if (a == "--width") integer(i, a, o.width, 100, 16384, "a width in pixels from 100 to 16384");
    else if (a == "--height") integer(i, a, o.height, 100, 16384, "a height in pixels from 100 to 16384");
    else if (a == "--seed") integer(i, a, o.seed, 0, std::numeric_limits<unsigned>::max(), "a whole number from 0 to 4294967295");
    else if (a == "--faults") {
      unsigned seed = 0;
      const size_t before = o.errors.size();
      integer(i, a, seed, 0, std::numeric_limits<unsigned>::max(), "a seed, a whole number from 0 to 4294967295");
      if (o.errors.size() == before) o.faults = seed;
    } else if (a == "--screenshot-frame") integer(i, a, o.screenshotFrame, 1, kIntMax, "a frame number of at least 1");
    else if (a == "--memory-mb") {
      int mb = 0;
      integer(i, a, mb, 1, 1 << 24, "a positive number of megabytes");
      if (mb > 0) o.memoryMb = mb;
    } else if (a == "--step") {
      if (auto v = need(i, a)) {
        double s = 0;
        if (!ParseNumber(*v, s) || !std::isfinite(s) || s < kMinStep || s > kMaxStep)
          o.errors.push_back("--step expects seconds from 0.001 to 1, not \"" + *v + "\"");
        else o.fixedStep = s;
      }
    } else if (a == "--data-dir") path(i, a, o.dataDir, "a folder");
    else if (a == "--content") path(i, a, o.contentDir, "a folder");
    else if (a == "--screenshot") path(i, a, o.screenshot, "a file name");
    else if (a == "--script") path(i, a, o.script, "a script file");
    else if (a == "--report") path(i, a, o.report, "a file name");
    else if (a == "--record") path(i, a, o.record, "a file name");
    else if (a == "--preview-levels") path(i, a, o.previewDir, "a folder");
    else if (a == "--lang") path(i, a, o.language, "a language code");
    else {
      o.errors.push_back("unknown option \"" + a + "\" (see --help)");
    }
  }
  if (!o.language.empty() && o.errors.empty()) {
    const std::filesystem::path content =
        o.contentDir.empty() ? engine::Application::contentPath() : std::filesystem::path(o.contentDir);
    std::vector<std::string> problems;
    const auto codes = engine::Localization::ReadLanguageCodes(content / "lang", problems);
    if (std::find(codes.begin(), codes.end(), o.language) == codes.end()) {
      std::string list;
      for (const auto& c : codes) list += (list.empty() ? "" : ", ") + c;
      o.errors.push_back("--lang expects a language the game speaks (" + list + "), not \"" + o.language.substr(0, 32) +
                         "\"");
    }
  }
  // The soak is the built-in player's run on the virtual clock.
  if (o.faults && o.errors.empty() && (!o.headless || !o.autoplay))
    o.errors.push_back("--faults expects --headless and --autoplay with it (the soak is a headless autoplay run)");
  return o;
}

}  // namespace app
