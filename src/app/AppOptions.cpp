#include "app/AppOptions.h"

#include <charconv>

namespace app {
namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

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
         "  --autoplay             let the built-in driver play (with --headless: prints a report)\n"
         "  --levels N             levels the autoplay driver plays (default 3)\n"
         "  --frames N             stop after N frames\n"
         "  --step SECONDS         length of one headless frame (default 1/60)\n"
         "  --data-dir PATH        where progress and settings are saved\n"
         "                         (default $XDG_DATA_HOME/tramline)\n"
         "  --content PATH         the content folder to read\n"
         "  --memory-mb N          pretend the device has N MB of memory\n"
         "  --width N --height N   window size (default 540 x 960)\n"
         "  --fullscreen           start in full screen\n"
         "  --seed N               seed for the game's random choices in headless runs\n"
         "  --screenshot FILE      save a PNG of frame --screenshot-frame (default 120) and quit\n"
         "  --screenshot-frame N\n"
         "  --quiet                do not echo the log to the terminal\n";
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
  auto number = [&](int& i, const std::string& flag, auto& out) {
    if (auto v = need(i, flag))
      if (!ParseNumber(*v, out)) o.errors.push_back(flag + " needs a number, not \"" + *v + "\"");
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--frames") number(i, a, o.frames);
    else if (a == "--levels") number(i, a, o.autoplayLevels);
    else if (a == "--width") number(i, a, o.width);
    else if (a == "--height") number(i, a, o.height);
    else if (a == "--seed") number(i, a, o.seed);
    else if (a == "--screenshot-frame") number(i, a, o.screenshotFrame);
    else if (a == "--step") {
      if (auto v = need(i, a)) {
        try {
          o.fixedStep = std::stod(*v);
        } catch (...) {
          o.errors.push_back("--step needs a number of seconds");
        }
        if (!(o.fixedStep > 0 && o.fixedStep <= 1)) o.errors.push_back("--step must be between 0 and 1 second");
      }
    } else if (a == "--memory-mb") {
      int mb = 0;
      number(i, a, mb);
      if (mb > 0) o.memoryMb = mb;
      else o.errors.push_back("--memory-mb must be a positive number");
    } else if (a == "--data-dir") {
      if (auto v = need(i, a)) o.dataDir = *v;
    } else if (a == "--content") {
      if (auto v = need(i, a)) o.contentDir = *v;
    } else if (a == "--screenshot") {
      if (auto v = need(i, a)) o.screenshot = *v;
    } else {
      o.errors.push_back("unknown option \"" + a + "\" (see --help)");
    }
  }
  if (o.frames < 0) o.errors.push_back("--frames must not be negative");
  if (o.width < 100 || o.height < 100) o.errors.push_back("the window must be at least 100 x 100");
  return o;
}

}  // namespace app
