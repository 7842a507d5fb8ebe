#include <limits>
#include <gtest/gtest.h>

#include <set>

#include "flow/LevelLoader.h"
#include "flow/LevelManager.h"
#include "world/LevelRefrence.h"
#include "flow/LevelWin.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/Random.h"
#include "services/GameEventsManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class LevelProgressTest : public GameTest {
 protected:
  LevelManager* Manager() {
    // One manager serves the whole test, so the turns differ through the saved values and not
    // through a new object.
    if (!manager) manager = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    return manager;
  }
  // A level won: the win handler of the game scene moves the progress on.
  void Win() {
    // Creates the manager before the win handler, so there is one to move on even if the test has
    // not called Next yet.
    Manager();
    if (!win) win = GameObject::Create("Game Manager")->AddComponent<LevelWin>();
    win->LevelIsComplete();
    Object::DestroyImmediate(win->gameObject());  // each level has its own scene
    // A raw pointer does not clear itself; left as it is, the next Win would use the destroyed
    // handler.
    win = nullptr;
  }
  // The template the next game scene would build, and whether it is a bonus level.
  std::string Next(bool* bonus = nullptr) {
    LevelManager* m = Manager();
    // The old level goes first, so a build that fails reads as "(none)" and not as the name of the
    // level before.
    if (m->_currentLevel) Object::DestroyImmediate(m->_currentLevel.get());
    m->LoadLevelAssets();
    if (bonus) *bonus = m->_isLevelBonus;
    return m->_currentLevel ? m->_currentLevel->name : "(none)";
  }
  LevelManager* manager = nullptr;
  LevelWin* win = nullptr;
};

TEST_F(LevelProgressTest, FreshInstallPlaysLevelsInOrderWithBonusTurnsInPlaceOfEveryFifthFromFour) {
  // A bonus turn takes the place of the normal level with that number: turn 4 plays "BLevel 1" and
  // turn 5 goes on with "Level 5", so "Level 4" is left out.
  const char* expected[] = {"Level 1",  "Level 2",  "Level 3",  "BLevel 1", "Level 5",  "Level 6",  "Level 7",
                            "Level 8",  "BLevel 2", "Level 10", "Level 11", "Level 12", "Level 13", "BLevel 3",
                            "Level 15"};
  for (int shown = 1; shown <= 15; ++shown) {
    bool bonus = false;
    std::string got = Next(&bonus);
    EXPECT_EQ(got, std::string(expected[shown - 1]) + "(Clone)") << "shown level " << shown;
    EXPECT_EQ(bonus, LevelManager::CanShowBonusLevel(shown)) << "shown level " << shown;
    Win();
  }
}

TEST_F(LevelProgressTest, ThirtySixWinsFromAFreshInstallGoNormalBonusThenRandom) {
  // A fixed seed makes the draws the same on each run.
  Random::InitState(3);
  int normal = 1, bonusNo = 1;
  for (int shown = 1; shown <= 36; ++shown) {
    bool bonus = false;
    std::string got = Next(&bonus);
    ASSERT_EQ(bonus, LevelManager::CanShowBonusLevel(shown)) << shown;
    // The bonus turns 4, 9, 14, 19 and 24 play bonus levels 1 to 5 in order. Winning the fifth
    // switches to random draws, so turn 29 is the first drawn one.
    if (bonus && shown < 29) {
      EXPECT_EQ(got, "BLevel " + std::to_string(bonusNo++) + "(Clone)") << "shown " << shown;
    } else if (bonus) {
      // After the fifth bonus win the bonus levels are drawn from 1 to 6.
      EXPECT_TRUE(PlayerPrefs::HasKey("levelBonusRandomCheck")) << shown;
      EXPECT_EQ(got.rfind("BLevel ", 0), 0u) << got;
    } else if (shown <= 30) {
      EXPECT_EQ(got, "Level " + std::to_string(normal) + "(Clone)") << "shown " << shown;
    } else {
      EXPECT_TRUE(PlayerPrefs::HasKey("levelRandomCheck")) << shown;
      // Skips the six characters of "Level "; stoi then stops at the bracket, so "Level 17(Clone)"
      // gives 17.
      int n = std::stoi(got.substr(6));
      EXPECT_GE(n, 2) << got;
      EXPECT_LE(n, 29) << got;
    }
    ++normal;  // the level index moves on over bonus turns too
    Win();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelCompleteFailNo", 0), shown);
  }
}

TEST_F(LevelProgressTest, StoredZeroOrBelowReadsAsOneAndLoadingClearsTheLevelsCoins) {
  for (int stored : {0, -3}) {
    // Cleared in each round, so the warning found below comes from this round's value.
    log.Clear();
    PlayerPrefs::SetInt("LevelIndex", stored);
    PlayerPrefs::SetInt("BonusLevelIndex", stored);
    PlayerPrefs::SetInt("CoinsCollect", 40);
    EXPECT_EQ(Manager()->CurrentLevelIndex(), 1) << stored;
    EXPECT_EQ(Manager()->CurrentBonusLevelIndex(), 1) << stored;
    EXPECT_TRUE(log.Contains(LogType::Warning, "Stored \"LevelIndex\" is " + std::to_string(stored)));
    EXPECT_EQ(Next(), "Level 1(Clone)") << stored;
    EXPECT_FALSE(PlayerPrefs::HasKey("CoinsCollect"));
  }
  // A bonus turn with a bad bonus index still builds a level.
  PlayerPrefs::SetInt("LevelCompleteFailNo", 3);
  bool bonus = false;
  EXPECT_EQ(Next(&bonus), "BLevel 1(Clone)");
  EXPECT_TRUE(bonus);
  log.Clear();
  // With no key stored the index also reads as 1, but without the warning that a stored 0 or -3
  // gives.
  PlayerPrefs::DeleteKey("LevelIndex");
  EXPECT_EQ(Manager()->CurrentLevelIndex(), 1);
  EXPECT_FALSE(log.Contains(LogType::Warning, "Stored")) << "a fresh install is not a bad value";
}

// A damaged save may hold any int; the level number saturates at the top and
// a level is still built.
TEST_F(LevelProgressTest, ExtremeStoredLevelCountsStillBuildALevel) {
  for (int stored : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1}) {
    SCOPED_TRACE(stored);
    PlayerPrefs::SetInt("LevelCompleteFailNo", stored);
    const int shown = LevelManager::PlayingLevelNo();
    // The number shown is the count plus one: -1 gives 0 and the lowest int gives one above it. At
    // the highest int the sum would overflow, so the count itself is shown.
    EXPECT_EQ(shown, stored == std::numeric_limits<int>::max() ? stored : stored + 1);
    EXPECT_NE(Next(), "(none)");
    // Winning from there stores the count shown, and a level index at the
    // top of the range stays there instead of wrapping.
    PlayerPrefs::SetInt("LevelIndex", std::numeric_limits<int>::max());
    Win();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelCompleteFailNo"), shown);
    const int next = PlayerPrefs::GetInt("LevelIndex");
    // An index at the top is far past 30, so the win replaces it with a draw from 2 to 29.
    EXPECT_TRUE(next >= 2 && next <= 29) << next << ": past level 30 the next level is drawn";
    // The key marks that random play has begun; removed, so the next stored value starts from the
    // same state.
    PlayerPrefs::DeleteKey("levelRandomCheck");
  }
}

// The game cannot go on without its level: that is an error, reported even
// with the game's log switched off as in a release build.
TEST_F(LevelProgressTest, MissingLevelTemplateIsAnErrorEvenWithTheLogOff) {
  PlayerPrefs::SetInt("LevelCompleteFailNo", 3);  // shown 4: a bonus turn
  // No bonus template has this number, so nothing is built and the error has to name the path that
  // was tried.
  PlayerPrefs::SetInt("BonusLevelIndex", 99);
  engine::Debug::SetEnabled(false);
  EXPECT_EQ(Next(), "(none)");
  // The switch is global, so it goes back on before anything else runs.
  engine::Debug::SetEnabled(true);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "BONUSLEVELS/BLevel 99"));
}

TEST_F(LevelProgressTest, AfterLevelThirtyLevelsAreDrawnFromTwoToTwentyNine) {
  Random::InitState(7);
  // The index and the finished count are set apart on purpose: level 30 is the last one played in
  // order, while the count keeps this turn off the bonus turns.
  PlayerPrefs::SetInt("LevelIndex", 30);
  PlayerPrefs::SetInt("LevelCompleteFailNo", 31);  // shown 32: not a bonus turn
  EXPECT_EQ(Next(), "Level 30(Clone)");
  EXPECT_FALSE(PlayerPrefs::HasKey("levelRandomCheck"));
  Win();  // "LevelIndex" passes 30
  EXPECT_TRUE(PlayerPrefs::HasKey("levelRandomCheck"));
  std::set<int> seen;
  // With 28 possible values, 3000 draws give each about 107 chances, so a level that does not turn
  // up points to a wrong range.
  for (int i = 0; i < 3000; ++i) {
    Manager()->RandomLevelGenerator();
    int v = Manager()->CurrentLevelIndex();
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 29);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 28u) << "every level from 2 to 29 comes up, and no other";
}

TEST_F(LevelProgressTest, BonusSequenceRunsOneToFiveThenDrawsFromOneToSix) {
  Random::InitState(11);
  for (int won = 1; won <= 4; ++won) {
    // Stores what the win of that bonus level would leave, one more than its number. Values 2 to 5
    // are still in sequence and the generator must not touch them.
    Manager()->SetCurrentBonusLevelIndex(won + 1);
    Manager()->RandomBonusLevelGenerator();
    EXPECT_EQ(Manager()->CurrentBonusLevelIndex(), won + 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("levelBonusRandomCheck"));
  }
  // Six is past the fifth bonus level, so the generator now draws and sets its key; from then on
  // each call draws again.
  Manager()->SetCurrentBonusLevelIndex(6);  // the fifth bonus level was won
  Manager()->RandomBonusLevelGenerator();
  EXPECT_TRUE(PlayerPrefs::HasKey("levelBonusRandomCheck"));
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    Manager()->RandomBonusLevelGenerator();
    seen.insert(Manager()->CurrentBonusLevelIndex());
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(LevelProgressTest, BonusAndTryTramTurns) {
  struct Case {
    int level;
    bool bonus, tryTram;
  };
  // In these cases bonus turns come every five levels from 4 and try-tram turns every four from 3,
  // so both fall on 19.
  for (Case c : {Case{1, false, false}, Case{3, false, true}, Case{4, true, false}, Case{7, false, true},
                 Case{9, true, false}, Case{11, false, true}, Case{14, true, false}, Case{15, false, true},
                 Case{19, true, true}, Case{2, false, false}}) {
    EXPECT_EQ(LevelManager::CanShowBonusLevel(c.level), c.bonus) << c.level;
    EXPECT_EQ(LevelManager::CanShowTryTramPopUp(c.level), c.tryTram) << c.level;
  }
}

TEST_F(LevelProgressTest, LoaderSliderShowsProgressOverNinetyPercent) {
  // The slider shows progress divided by 0.9: 0.45 gives 0.5, and 1.0 would give 1.11 but is held
  // at 1.
  EXPECT_FLOAT_EQ(LevelLoader::SliderValue(0.45f), 0.5f);
  EXPECT_FLOAT_EQ(LevelLoader::SliderValue(0.9f), 1.f);
  EXPECT_FLOAT_EQ(LevelLoader::SliderValue(1.f), 1.f);
  EXPECT_FLOAT_EQ(LevelLoader::SliderValue(0.f), 0.f);
}

TEST_F(LevelProgressTest, TrackCuesOfTheLevelRaiseTheirBroadcasts) {
  using namespace Vantoro::BroadcastSystem;
  // Fills the event collection, which has to happen before the loop below can subscribe to it.
  GameEventsManager::PopulateEvents();
  std::vector<std::string> got;
  for (auto& e : *GameEventsManager::gameEventsCollection()) {
    std::string n = e->name;
    // The name is captured by value, as the loop variable ends with each pass, and the list by
    // reference, so all the events write into one list in the order they are raised.
    e->Subscribe(Action(&got, n, [&got, n] { got.push_back(n); }));
  }
  auto* ref = GameObject::Create("Level")->AddComponent<LevelRefrence>();
  ref->OnPickUpPoint();
  ref->OnCurvePoint();
  ref->OffCurvePoint();
  ref->OnDropOffPoint();
  // Names have to match to the letter: OffCurvePoint raises "CamOfCurve", with one f.
  EXPECT_EQ(got, (std::vector<std::string>{"OnPassengerPick", "CamOnCurve", "CamOfCurve", "OnPassengerDrop"}));
  // The collection is static and outlives this test, while the subscribers refer to a local list;
  // left in place, a later trigger would write into memory that is gone.
  for (auto& e : *GameEventsManager::gameEventsCollection()) e->onTrigger.clear();
}

}  // namespace
