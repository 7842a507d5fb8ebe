#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the built-in player aims for (see Autoplay).
enum class AutoplayStrategy { Win, Crash, Random };

// What the command line asked for.
struct AppOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool autoplay = false;
  AutoplayStrategy autoplayStrategy = AutoplayStrategy::Win;
  int frames = 0;                 // 0: until the game quits (or the autoplay or script ends)
  double fixedStep = 1.0 / 60.0;  // seconds per frame of the headless clock
  std::string dataDir;
  std::string contentDir;
  std::optional<int> memoryMb;
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  int autoplayLevels = 1;
  unsigned seed = 0;
  // --faults SEED: the soak. The ad network, the connectivity probe, the
  // analytics collector and the app's focus fail at random, seeded by SEED,
  // while the built-in player plays; the run ends with the soak summary.
  std::optional<unsigned> faults;
  bool quiet = false;
  std::string script;      // input script to play (docs/scripts.md)
  std::string report;      // JSON report written at exit
  std::string record;      // input script of what the player did, written at exit
  std::string previewDir;  // --preview-levels: draw every level template here and quit
  std::string screenshot;  // desktop: save a PNG of this frame and quit
  int screenshotFrame = 120;
  std::string language;  // --lang: the game's language for this run, not kept
  std::vector<std::string> errors;
};

// Bounds the parser holds flags to.
inline constexpr double kMinStep = 0.001;
inline constexpr double kMaxStep = 1.0;
inline constexpr int kMaxLevels = 1000;

AppOptions ParseOptions(int argc, char** argv);
std::string UsageText();
const char* StrategyName(AutoplayStrategy s);

}  // namespace app
