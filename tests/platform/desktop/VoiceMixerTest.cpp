#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/desktop/audio/VoiceMixer.h"

namespace {

using platform::desktop::VoiceMixer;

VoiceMixer::Sound SoundOf(const std::vector<Sint16>& samples, bool loop = false) {
  VoiceMixer::Sound s;
  s.bytes = reinterpret_cast<const Uint8*>(samples.data());
  s.length = samples.size() * sizeof(Sint16);
  s.loop = loop;
  return s;
}

std::vector<Sint16> Mix(VoiceMixer& mixer, int frames) {
  std::vector<Sint16> out(size_t(frames) * 2, 1234);  // whatever was there before
  mixer.Mix(reinterpret_cast<Uint8*>(out.data()), int(out.size() * sizeof(Sint16)));
  return out;
}

}  // namespace

// A channel's samples are scaled by its side's gain (cut towards zero), then
// by its volume out of 128, and added to the others with clipping.
TEST(VoiceMixer, ScalesPansAndAddsChannelsWithClipping) {
  VoiceMixer mixer(4, 2);
  const std::vector<Sint16> quiet = {1000, -1000, 30000, 30000};
  const std::vector<Sint16> loud = {20000, 20000, 20000, -32768};
  VoiceMixer::Sound a = SoundOf(quiet);
  a.volume = 64;
  a.right = 128;
  ASSERT_EQ(mixer.Play(a), 0);
  ASSERT_EQ(mixer.Play(SoundOf(loud)), 1);
  // Left 1000 * 64/128 = 500; right -1000 * 128/255 = -501, * 64/128 = -250;
  // then 15000 + 20000 clips at 32767, and 30000 * 128/255 = 15058 -> 7529 - 32768.
  EXPECT_EQ(Mix(mixer, 2), (std::vector<Sint16>{20500, 19750, 32767, -25239}));
}

TEST(VoiceMixer, ASoundThatEndsFreesItsChannelAndALoopWraps) {
  VoiceMixer mixer(2, 2);
  const std::vector<Sint16> once = {100, 100, 200, 200};
  const std::vector<Sint16> loop = {1, 1, 2, 2, 3, 3};
  ASSERT_EQ(mixer.Play(SoundOf(once)), 0);
  ASSERT_EQ(mixer.Play(SoundOf(loop, true)), 1);
  EXPECT_EQ(Mix(mixer, 4), (std::vector<Sint16>{101, 101, 202, 202, 3, 3, 1, 1}));
  EXPECT_FALSE(mixer.Playing(0));
  EXPECT_TRUE(mixer.Playing(1));
  EXPECT_EQ(Mix(mixer, 3), (std::vector<Sint16>{2, 2, 3, 3, 1, 1}));
  // The freed channel is the first one taken again.
  EXPECT_EQ(mixer.Play(SoundOf(once)), 0);
}

TEST(VoiceMixer, PausedChannelsHoldTheirPlaceAndBusyOrEmptySoundsAreRefused) {
  VoiceMixer mixer(2, 2);
  const std::vector<Sint16> ramp = {10, 10, 20, 20, 30, 30};
  const std::vector<Sint16> halfFrame = {5};
  EXPECT_EQ(mixer.Play(SoundOf(halfFrame)), -1);
  EXPECT_EQ(mixer.Play(VoiceMixer::Sound{}), -1);
  ASSERT_EQ(mixer.Play(SoundOf(ramp)), 0);
  ASSERT_EQ(mixer.Play(SoundOf(ramp)), 1);
  EXPECT_EQ(mixer.Play(SoundOf(ramp)), -1);  // every channel busy
  mixer.SetPaused(1, true);
  EXPECT_EQ(Mix(mixer, 1), (std::vector<Sint16>{10, 10}));
  mixer.SetPaused(1, false);
  EXPECT_TRUE(mixer.Playing(1));
  EXPECT_EQ(Mix(mixer, 1), (std::vector<Sint16>{30, 30}));  // 20 + the paused one's first 10
  mixer.HaltSounding(SoundOf(ramp).bytes);
  EXPECT_FALSE(mixer.Playing(0));
  EXPECT_FALSE(mixer.Playing(1));
  EXPECT_FALSE(mixer.Sounds(SoundOf(ramp).bytes));
  EXPECT_EQ(Mix(mixer, 1), (std::vector<Sint16>{0, 0}));
}
