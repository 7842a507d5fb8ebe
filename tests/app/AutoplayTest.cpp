#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/PlayerInput.h"
#include "app/RunRecorder.h"
#include "flow/LevelManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

struct LevelCase {
  bool bonus;
  int number;
};

class AutoplayLevelTest : public GameTest, public ::testing::WithParamInterface<LevelCase> {};

// Every level of the game can be driven from its start to its end by the
// built-in player, and both stations' cues fire on the way.
TEST_P(AutoplayLevelTest, DriverReachesTheEndOfTheLevel) {
  const LevelCase& c = GetParam();
  if (c.bonus) {
    PlayerPrefs::SetInt("LevelCompleteFailNo", 3);  // shown level 4: a bonus turn
    PlayerPrefs::SetInt("BonusLevelIndex", c.number);
  } else {
    // Shown level n + 1 plays normal template n unless it is a bonus turn.
    int passed = c.number - 1;
    if (LevelManager::CanShowBonusLevel(passed + 1)) ++passed;
    PlayerPrefs::SetInt("LevelCompleteFailNo", passed);
    PlayerPrefs::SetInt("LevelIndex", c.number);
  }
  app::AppOptions options;
  options.fixedStep = 1.0 / 30.0;
  app::RunRecorder recorder;
  app::PlayerInput input;
  app::Autoplay driver(options, input, recorder);
  LoadScene(1, 1);
  ASSERT_TRUE(LevelManager::Instance);
  int frames = 0;
  while (!driver.Finished() && frames < driver.frameBudget()) {
    driver.BeforeFrame();
    Frames(1, options.fixedStep);
    recorder.AfterFrame();
    ++frames;
  }
  ASSERT_TRUE(driver.Succeeded()) << "stuck after " << frames << " frames: " << driver.failure();
  ASSERT_TRUE(LevelManager::Instance->_currentLevel);
  std::string expected = std::string(c.bonus ? "BLevel " : "Level ") + std::to_string(c.number) + "(Clone)";
  EXPECT_EQ(LevelManager::Instance->_currentLevel->name, expected);
  auto count = [&](const std::string& name) {
    return std::count_if(recorder.broadcasts().begin(), recorder.broadcasts().end(),
                         [&](const auto& e) { return e.name == name; });
  };
  EXPECT_EQ(count("OnPassengerPick"), 1);
  EXPECT_EQ(count("OnPassengerDrop"), 1);
  ASSERT_EQ(recorder.levels().size(), 1u);
  EXPECT_EQ(recorder.levels()[0].templateName,
            std::string(c.bonus ? "BONUSLEVELS/" : "LEVEL/") + expected.substr(0, expected.size() - 7));
  EXPECT_EQ(recorder.levels()[0].outcome, "won");
  // Level 1 runs about half a minute; the longest, waiting at its crossings,
  // about two minutes.
  double seconds = frames * options.fixedStep;
  EXPECT_GT(seconds, 20.0);
  EXPECT_LT(seconds, 150.0);
}

std::vector<LevelCase> AllLevels() {
  std::vector<LevelCase> out;
  for (int n = 1; n <= LevelManager::kNormalLevels; ++n) out.push_back({false, n});
  for (int n = 1; n <= LevelManager::kBonusLevels; ++n) out.push_back({true, n});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayLevelTest, ::testing::ValuesIn(AllLevels()), [](const auto& testCase) {
  return std::string(testCase.param.bonus ? "Bonus" : "Level") + std::to_string(testCase.param.number);
});

}  // namespace
