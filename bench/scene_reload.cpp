// Reloading the game scene with the largest level in it: the scene file
// read and parsed, the old scene torn down, the scene rebuilt and the level
// template instantiated, up to the end of the first frame of the new scene.
// Then the game logic of that level per frame (no renderer is attached),
// with the built-in player driving it to the level's end.
#include <cstdio>
#include <memory>
#include <string>

#include "BenchRows.h"
#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/GameTypes.h"
#include "app/PlayerInput.h"
#include "app/RunRecorder.h"
#include "platform/PlatformTypes.h"
#include "platform/engine/time/Clock.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/PrefsStore.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/World.h"

using namespace engine;

int main(int argc, char** argv) {
  // `bench_scene_reload reload` times only the reloads (for profiling).
  const bool reloadOnly = argc > 1 && std::string(argv[1]) == "reload";
  Debug::SetEcho(false);
  platform::RegisterPlatformTypes();
  app::RegisterAllTypes();
  PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
  // Level 30 is the longest track and has the most objects.
  PlayerPrefs::SetInt("LevelIndex", 30);
  auto world = std::make_unique<World>(std::make_unique<VirtualClock>());
  const int game = 1;
  // Traffic is random: every load starts from the same seed so that the
  // object counts of the loads can be compared.
  Random::InitState(7);
  SceneManager::LoadScene(game);
  // Counted after as many frames as each reload below runs.
  world->RunFrames(3);
  size_t objects = world->AllObjects().size();
  std::vector<double> samples;
  for (int r = 0; r < 21; ++r) {
    Random::InitState(7);
    double t0 = bench::Now();
    SceneManager::LoadScene(game);
    world->RunFrames(1);
    samples.push_back((bench::Now() - t0) * 1e3);
    world->RunFrames(2);
    if (world->AllObjects().size() != objects) {
      std::printf("the reloaded scene has %zu objects, the first load %zu\n", world->AllObjects().size(), objects);
      return 1;
    }
  }
  std::printf("game scene with level 30: %zu objects\n", objects);
  bench::Row("game_scene_reload_largest_level", bench::Median(samples), "ms", "<=6");
  if (reloadOnly) return 0;

  SceneManager::LoadScene(game);
  world->RunFrames(3);
  app::AppOptions options;
  app::PlayerInput input;
  app::RunRecorder recorder;
  app::Autoplay player(options, input, recorder);
  std::vector<double> frames;
  // The player sees the level through the recorder; it drives until the
  // level has an outcome (at 1/60 s a frame, 20,000 frames are 5.5 minutes).
  auto outcome = [&]() -> std::string {
    const auto& levels = recorder.levels();
    return levels.empty() || levels.front().end < 0 ? std::string() : levels.front().outcome;
  };
  for (int i = 0; i < 20000 && outcome().empty(); ++i) {
    player.BeforeFrame();
    double t0 = bench::Now();
    world->RunFrames(1);
    frames.push_back((bench::Now() - t0) * 1e3);
    recorder.AfterFrame();
  }
  const std::string end = outcome();
  std::printf("level 30 driven for %zu frames: %s\n", frames.size(), end.empty() ? "no outcome" : end.c_str());
  if (end != "won" && end != "reachedEnd") {
    std::printf("the built-in player did not bring the tram to the level's end\n");
    return 1;
  }
  bench::Row("level_logic_per_frame_largest_level", bench::Median(frames), "ms", "<=0.25");
  return 0;
}
