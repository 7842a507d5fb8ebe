#include <gtest/gtest.h>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"

using namespace engine;

namespace {

// With the log off, as in a release build, and not echoed (--quiet), a
// problem the player must hear of still reaches stderr, once.
TEST(PlayerErrors, ReachStderrOncePastTheLogSwitchesAndTheFirstStopIsKept) {
  std::vector<std::string> lines;
  PlayerErrors::SetOutput([&lines](const std::string& line) { lines.push_back(line); });
  PlayerErrors::Clear();
  Debug::SetEnabled(false);
  Debug::SetEcho(false);
  LogCapture log;

  PlayerErrors::Report(ErrorEffect::Degrades, "/data", "progress will not be saved");
  EXPECT_FALSE(PlayerErrors::FirstStop()) << "the game goes on";
  PlayerErrors::Report(ErrorEffect::Stops, "/c/Scenes/Game.json", "the scene cannot be loaded");
  PlayerErrors::Report(ErrorEffect::Stops, "/c/Scenes/Game.json", "the scene cannot be loaded");
  PlayerErrors::Report(ErrorEffect::Stops, "/c/LEVEL/Level 1.json", "the template is damaged");
  Debug::LogError("an ordinary error goes through the log");

  Debug::SetEnabled(true);
  Debug::SetEcho(true);
  PlayerErrors::SetOutput(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"warning: /data: progress will not be saved",
                                             "error: /c/Scenes/Game.json: the scene cannot be loaded",
                                             "error: /c/LEVEL/Level 1.json: the template is damaged"}));
  ASSERT_TRUE(PlayerErrors::FirstStop());
  EXPECT_EQ(PlayerErrors::FirstStop()->file, "/c/Scenes/Game.json");
  EXPECT_EQ(PlayerErrors::All().size(), 3u);
  // The log's sinks hear them too, with their weight.
  EXPECT_TRUE(log.Contains(LogType::Warning, "/data: progress will not be saved"));
  EXPECT_EQ(log.Count("/c/Scenes/Game.json: the scene cannot be loaded"), 1);
  PlayerErrors::Clear();
  EXPECT_FALSE(PlayerErrors::FirstStop());

  // A broken install that fails in every file still says a bounded amount.
  lines.clear();
  PlayerErrors::SetOutput([&lines](const std::string& line) { lines.push_back(line); });
  for (int i = 0; i < 300; ++i) PlayerErrors::Report(ErrorEffect::Stops, "/c/" + std::to_string(i) + ".json", "damaged");
  PlayerErrors::SetOutput(nullptr);
  EXPECT_EQ(lines.size(), 256u);
  EXPECT_EQ(PlayerErrors::All().size(), 256u);
  EXPECT_EQ(PlayerErrors::FirstStop()->file, "/c/0.json");
  PlayerErrors::Clear();
}

}  // namespace
