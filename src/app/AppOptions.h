#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct AppOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool autoplay = false;
  int frames = 0;                 // 0: until the game quits (or the autoplay ends)
  double fixedStep = 1.0 / 60.0;  // seconds per frame of the headless clock
  std::string dataDir;
  std::string contentDir;
  std::optional<int> memoryMb;
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  int autoplayLevels = 3;
  unsigned seed = 0;
  bool quiet = false;
  std::string screenshot;   // desktop: save a PNG of this frame and quit
  int screenshotFrame = 120;
  std::vector<std::string> errors;
};

AppOptions ParseOptions(int argc, char** argv);
std::string UsageText();

}  // namespace app
