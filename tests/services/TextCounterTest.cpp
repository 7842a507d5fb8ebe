#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/time/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/content/Reflection.h"
#include "services/TextCounter.h"
#include "support/WorldFixture.h"

using engine::Text;
using Vantoro::TextCounter;
using Vantoro::TextData;
using Vantoro::TextPlayer;

namespace {

// Runs the counter routines on a component of its own, as the store and
// the stations do, and records what a display shows frame by frame.
class Caller : public engine::Component {};

class TextCounterTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterQueuedTypes();
    engine::RegisterType<Caller>("TextCounterCaller");
    auto* root = engine::RectTransform::Create("Canvas", nullptr);
    root->gameObject()->AddComponent<engine::Canvas>();
    caller = root->gameObject()->AddComponent<Caller>();
    panel = engine::RectTransform::Create("Panel", root)->gameObject();
  }
  Text* Display(const std::string& name) {
    auto* t = engine::RectTransform::Create(name, panel->transform())->gameObject()->AddComponent<Text>();
    t->text = "authored";
    return t;
  }
  // Steps `frames` frames of `dt`, collecting the texts shown.
  std::vector<std::string> Watch(Text* t, int frames, double dt = 0.1) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      Frames(1, dt);
      seen.push_back(t->text);
    }
    return seen;
  }
  Caller* caller = nullptr;
  engine::GameObject* panel = nullptr;
};

// Halves go to the even neighbour: 0 to 5 at 0.5 is 2.5 and shows 2, while 0 to 7 is 3.5 and shows
// 4. The sign changes nothing: -2.5 shows -2.
TEST_F(TextCounterTest, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    int from, to;
    float t;
    int shown;
  } cases[] = {{0, 5, 0.5f, 2}, {0, 7, 0.5f, 4}, {0, 3, 0.5f, 2}, {-5, 0, 0.5f, -2}, {0, 10, 0.26f, 3},
               {500, 200, 0.5f, 350}, {0, 100, 1.f, 100}};
  for (auto& c : cases)
    EXPECT_EQ(TextPlayer::ValueAt(c.from, c.to, c.t), c.shown) << c.from << "->" << c.to << " at " << c.t;
}

TEST_F(TextCounterTest, CountsDownWithTextsAroundAndEndsOnTheFinalValue) {
  Text* t = Display("Cash");
  int done = 0;
  caller->StartCoroutine(TextCounter::DisplayTextSolo(t, "$", 500, 200, " left", 0.2f, 1.f, nullptr, [&] { ++done; }));
  // Sixteen frames of 0.1 s make 1.6 s, past the 0.2 s wait and the 1 s count.
  auto seen = Watch(t, 16);
  EXPECT_EQ(seen.back(), "$200 left");
  EXPECT_EQ(done, 1);
  std::vector<int> values;
  // Frames from the wait still show "authored" and are skipped. For "$350 left", stoi reads from
  // behind the dollar sign and stops at the blank, giving 350.
  for (auto& s : seen)
    if (s.rfind("$", 0) == 0) values.push_back(std::stoi(s.substr(1)));
  // Fatal, because front() below needs a value that exists.
  ASSERT_GE(values.size(), 8u);
  EXPECT_EQ(values.front(), 500);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i], values[i - 1]);
  EXPECT_TRUE(engine::FindObjectsOfType<TextPlayer>(true).empty()) << "the player removes itself";
}

TEST_F(TextCounterTest, ZeroDurationShowsTheFinalValueAfterTheWait) {
  Text* t = Display("Coins");
  int done = 0;
  caller->StartCoroutine(TextCounter::DisplayTextSolo(t, "", 0, 42, "", 0.5f, 0.f, nullptr, [&] { ++done; }));
  // 0.3 s lies within the wait of 0.5 s; the four frames after it bring the total to 0.7 s.
  Frames(3, 0.1);
  EXPECT_EQ(t->text, "authored");
  Frames(4, 0.1);
  EXPECT_EQ(t->text, "42");
  EXPECT_EQ(done, 1);
}

// Game time: the count halts while the game is paused and still lands on
// its last value, whatever the frame rate.
TEST_F(TextCounterTest, StopsAtTimeScaleZeroAndFinishesWhenTimeRunsAgain) {
  for (double dt : {1.0 / 60, 1.0 / 7}) {
    Text* t = Display("Balance");
    caller->StartCoroutine(TextCounter::DisplayTextSolo(t, "", 0, 1000, " coins", 0.2f, 1.f, nullptr, nullptr));
    // Ends inside the count at both rates: about 0.7 s at 60 frames a second, and four frames or
    // 0.57 s at 7, with the count running from 0.2 s to 1.2 s.
    Frames(int(0.7 / dt), dt);
    engine::Time::timeScale = 0;
    Frames(1, dt);  // the frame that began before the pause is shown
    std::string paused = t->text;
    Frames(200, dt);
    EXPECT_EQ(t->text, paused) << "dt " << dt;
    EXPECT_NE(paused, "1000 coins");
    // Must be back at 1 before the next round of the loop, whose count would otherwise stand
    // still.
    engine::Time::timeScale = 1;
    Frames(int(1.0 / dt) + 2, dt);
    EXPECT_EQ(t->text, "1000 coins") << "dt " << dt;
  }
}

TEST_F(TextCounterTest, ADisplayOnAHiddenPanelWaitsAndItsDelayStartsWhenShown) {
  Text* t = Display("Earned");
  panel->SetActive(false);
  caller->StartCoroutine(TextCounter::DisplayTextSolo(t, "", 0, 10, "", 0.5f, 0.5f, nullptr, nullptr));
  // Three seconds would cover the wait and the count together, 1 s in all, if hidden time were
  // counted.
  Frames(30, 0.1);
  EXPECT_EQ(t->text, "authored");
  panel->SetActive(true);
  Frames(4, 0.1);
  EXPECT_EQ(t->text, "authored") << "the wait counts from the moment the panel shows";
  Frames(8, 0.1);
  EXPECT_EQ(t->text, "10");
}

// Both counts write to the same text. The short one lands on 7 after 0.5 s, but the long one goes
// on writing until 2 s and so has the last word.
TEST_F(TextCounterTest, TwoCountsOnOneDisplayEndOnTheOneFinishingLast) {
  Text* t = Display("Shared");
  caller->StartCoroutine(TextCounter::DisplayTextSolo(t, "", 0, 100, "", 0.f, 2.f, nullptr, nullptr));
  caller->StartCoroutine(TextCounter::DisplayTextSolo(t, "", 0, 7, "", 0.f, 0.5f, nullptr, nullptr));
  Frames(40, 0.1);
  EXPECT_EQ(t->text, "100");
}

TEST_F(TextCounterTest, BatchesCountTogetherOrOneAfterAnother) {
  Text* a = Display("A");
  Text* b = Display("B");
  Text* c = Display("C");
  caller->StartCoroutine(TextCounter::DisplayTextsConcurrently(
      {TextData(a, "", 0, 10, ""), TextData(b, "", 0, 20, "")}, 0.f, 1.f, nullptr));
  Frames(12, 0.1);
  EXPECT_EQ(a->text, "10");
  EXPECT_EQ(b->text, "20");

  // Consecutive: the entry without a display is skipped and does not count.
  caller->StartCoroutine(TextCounter::DisplayTextsConsecutively(
      {TextData(a, "", 0, 1, "!"), TextData(nullptr, "", 0, 5, ""), TextData(c, "", 0, 3, "!")}, 0.f, 1.f,
      nullptr));
  Frames(9, 0.1);
  EXPECT_EQ(c->text, "authored") << "the second started count waits one duration";
  // Now 1.2 s in, the third entry has begun. Had the entry without a display taken a turn, this
  // one would start at 2 s and still show "authored".
  Frames(3, 0.1);
  EXPECT_EQ(a->text, "1!");
  EXPECT_NE(c->text, "authored");
  Frames(10, 0.1);
  EXPECT_EQ(c->text, "3!");
}

TEST_F(TextCounterTest, AnEasingCurveShapesTheCountButNotItsEnd) {
  Text* t = Display("Eased");
  caller->StartCoroutine(
      TextCounter::DisplayTextSolo(t, "", 0, 100, "", 0.f, 1.f, [](float x) { return x * x * 2.f; }, nullptr));
  Frames(6, 0.1);
  // 0.5 s in: 2 x 0.25 = 0.5 weight; later the curve overshoots and is clamped.
  EXPECT_EQ(t->text, "50");
  // About 0.8 s in, the curve gives 2 x 0.64 = 1.28, which unclamped would show 128.
  Frames(3, 0.1);
  EXPECT_EQ(t->text, "100") << "a weight above 1 is held at the last value";
  Frames(6, 0.1);
  EXPECT_EQ(t->text, "100");
}

}  // namespace
