#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "flow/LevelManager.h"
#include "platform/engine/PlayerPrefs.h"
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
  app::Autoplay driver(options);
  LoadScene(1, 1);
  ASSERT_TRUE(LevelManager::Instance);
  int frames = 0;
  while (!driver.Finished() && frames < driver.frameBudget()) {
    driver.BeforeFrame();
    Frames(1, options.fixedStep);
    ++frames;
  }
  ASSERT_TRUE(driver.Succeeded()) << "stuck after " << frames << " frames";
  ASSERT_TRUE(LevelManager::Instance->_currentLevel);
  std::string expected = std::string(c.bonus ? "BLevel " : "Level ") + std::to_string(c.number) + "(Clone)";
  EXPECT_EQ(LevelManager::Instance->_currentLevel->name, expected);
  EXPECT_EQ(driver.broadcasts().count("OnPassengerPick") ? driver.broadcasts().at("OnPassengerPick") : 0, 1);
  EXPECT_EQ(driver.broadcasts().count("OnPassengerDrop") ? driver.broadcasts().at("OnPassengerDrop") : 0, 1);
  // Level 1 runs about half a minute, the longest about a minute and a half.
  double seconds = frames * options.fixedStep;
  EXPECT_GT(seconds, 20.0);
  EXPECT_LT(seconds, 110.0);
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
