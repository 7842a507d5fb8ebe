#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/RunLoop.h"

namespace {

using app::FramePacer;
using std::chrono::microseconds;

// The page's repaint callbacks on a display of `hz`, each shifted by the
// next of `jitterUs` in turn, over `seconds`; how many of them run a frame.
int FramesInRepaints(int hz, int fps, double seconds, std::vector<int> jitterUs = {0}) {
  const FramePacer::Clock::time_point start{};
  FramePacer pacer(start);
  int frames = 0;
  const int callbacks = int(hz * seconds);
  for (int k = 0; k < callbacks; ++k) {
    const auto at = start + microseconds(1000000LL * k / hz + jitterUs[size_t(k) % jitterUs.size()]);
    if (pacer.Due(fps, at)) ++frames;
  }
  return frames;
}

TEST(FramePacerTest, RepaintsRunFramesAtTheRateAskedForWhateverTheDisplaysRate) {
  struct Case {
    int hz, fps;
    std::vector<int> jitterUs;
    int frames;  // in two seconds
  } cases[] = {
      {60, 0, {0}, 120},         // the display paces: every repaint
      {144, 0, {0}, 288},
      {60, 60, {0}, 120},
      {60, 60, {900, -900}, 120},  // repaints a little early or late still count
      {60, 30, {0}, 60},          // every other repaint
      {60, 30, {1500, -1500}, 60},
      {144, 60, {0}, 120},        // not every third repaint: 144 is not a multiple of 60
      {120, 50, {300, -300}, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FramesInRepaints(c.hz, c.fps, 2.0, c.jitterUs), c.frames) << c.hz << " Hz at " << c.fps << " fps";
}

TEST(FramePacerTest, ARepaintAfterAStallDoesNotCatchUpTheFramesItMissed) {
  const FramePacer::Clock::time_point start{};
  FramePacer pacer(start);
  const auto tick = microseconds(16667);
  int before = 0, after = 0;
  auto at = start;
  for (int k = 0; k < 60; ++k, at += tick) before += pacer.Due(30, at);
  // The tab was in the background for two seconds: sixty frames were due.
  at += std::chrono::seconds(2);
  for (int k = 0; k < 60; ++k, at += tick) after += pacer.Due(30, at);
  EXPECT_EQ(before, 30);
  // The late frame runs and the one after it at once, then every other
  // repaint again.
  EXPECT_GE(after, 30);
  EXPECT_LE(after, 31);
}

TEST(FramePacerTest, ARepaintThatIsNotDueLeavesTheScheduleAsItIs) {
  const FramePacer::Clock::time_point start{};
  FramePacer pacer(start);
  ASSERT_TRUE(pacer.Due(10, start));
  // Asked again and again before the next frame at 100 ms: none runs, and
  // asking does not push that frame later.
  for (int ms = 1; ms < 75; ++ms) EXPECT_FALSE(pacer.Due(10, start + microseconds(ms * 1000))) << ms << " ms";
  EXPECT_TRUE(pacer.Due(10, start + microseconds(100000)));
  EXPECT_TRUE(pacer.Due(10, start + microseconds(200000)));
}

}  // namespace
