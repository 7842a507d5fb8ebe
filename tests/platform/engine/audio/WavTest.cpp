#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/engine/core/Debug.h"
#include "platform/engine/audio/AudioClip.h"

using engine::AudioClip;

namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) {
  // WAV numbers are stored low byte first: 22050, or 0x5622, is written as 0x22 then 0x56.
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Copies exactly four characters and leaves out the terminator, so the tag must be at least that
// long.
void PutTag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

// The defaults describe a valid mono 16-bit file without samples, so a case sets only what it is
// about.
struct WavSpec {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  std::vector<uint8_t> data;
  bool extraChunk = false;        // a LIST chunk of odd size before the data
  int64_t declaredDataSize = -1;  // lie about the data size (a cut-off file)
};

std::vector<uint8_t> MakeWav(const WavSpec& s) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  // Holds the place of the RIFF size, which is known only once the rest is written and is filled
  // in at the end.
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, s.tag);
  Put16(b, s.channels);
  Put32(b, s.rate);
  // Bytes per frame: 2 channels of 8 bits give 2. The 4-bit case divides down to 0.
  uint16_t align = uint16_t(s.channels * s.bits / 8);
  Put32(b, s.rate * align);
  Put16(b, align);
  Put16(b, s.bits);
  if (s.extraChunk) {
    PutTag(b, "LIST");
    // The size counts the three content bytes but not the padding byte, so a reader that skips
    // only 3 would look for the data tag one byte too early.
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to even
  }
  PutTag(b, "data");
  Put32(b, s.declaredDataSize >= 0 ? uint32_t(s.declaredDataSize) : uint32_t(s.data.size()));
  b.insert(b.end(), s.data.begin(), s.data.end());
  // The RIFF size leaves out the first 8 bytes, its own tag and size field.
  uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

std::vector<uint8_t> Int16s(std::initializer_list<int16_t> v) {
  std::vector<uint8_t> b;
  for (int16_t s : v) Put16(b, uint16_t(s));
  return b;
}
std::vector<uint8_t> Floats(std::initializer_list<float> v) {
  std::vector<uint8_t> b;
  for (float f : v) {
    uint32_t raw;
    // Copies the float's bit pattern; a plain conversion would turn 0.5 into 0.
    std::memcpy(&raw, &f, 4);
    Put32(b, raw);
  }
  return b;
}

struct WavCase {
  const char* label;
  std::vector<uint8_t> bytes;
  int channels;
  int frequency;
  std::vector<float> samples;  // expected, interleaved
  bool reportsProblem;
};

class WavParsing : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavParsing, ReadsSamplesOrFallsBackToSilence) {
  const WavCase& c = GetParam();
  std::string error;
  auto clip = AudioClip::FromWav(c.bytes, "clip", &error);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels, c.channels);
  EXPECT_EQ(clip->frequency, c.frequency);
  // Must stop the test on a mismatch, since the loop indexes the clip by the expected count.
  ASSERT_EQ(clip->data.size(), c.samples.size());
  for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(clip->Sample(i), c.samples[i], 1e-4f) << "sample " << i;
  EXPECT_EQ(!error.empty(), c.reportsProblem) << error;
  if (c.samples.empty()) {
    EXPECT_EQ(clip->length(), 0.f);
  }
}

WavSpec Stereo8() {
  WavSpec s;
  s.channels = 2;
  s.bits = 8;
  s.rate = 8000;
  // Eight-bit samples are unsigned around 128: 0 gives -1, 255 gives 127/128, 128 gives 0 and 192
  // gives 0.5.
  s.data = {0, 255, 128, 192};
  return s;
}
WavSpec Float32() {
  WavSpec s;
  s.tag = 3;
  s.bits = 32;
  s.rate = 44100;
  // The last value lies outside the -1 to 1 range and is expected back as 1.
  s.data = Floats({0.5f, -0.25f, 2.f});
  s.extraChunk = true;
  return s;
}
WavSpec Truncated() {
  WavSpec s;
  s.data = Int16s({1000, 2000, 3000});
  s.data.push_back(7);  // half a frame
  // Claims 100 bytes where 7 exist. The three whole samples are kept, the odd byte is dropped and
  // a problem is reported.
  s.declaredDataSize = 100;
  return s;
}
WavSpec Empty() { return WavSpec{}; }
// The header names one channel at 22050, yet the clip is expected with 0 for both: a refused
// format passes nothing on.
WavSpec Adpcm() {
  WavSpec s;
  s.tag = 2;
  s.bits = 4;
  s.data = {1, 2, 3, 4};
  return s;
}
WavSpec Mono16() {
  WavSpec s;
  // Samples are divided by 32768, so -32768 reaches exactly -1 while 32767 stays just below 1.
  s.data = Int16s({0, 16384, -32768, 32767});
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WavParsing,
    ::testing::Values(
        WavCase{"mono16", MakeWav(Mono16()), 1, 22050, {0.f, 0.5f, -1.f, 32767.f / 32768.f}, false},
        WavCase{"stereo8", MakeWav(Stereo8()), 2, 8000, {-1.f, 127.f / 128.f, 0.f, 0.5f}, false},
        WavCase{"float_after_odd_chunk", MakeWav(Float32()), 1, 44100, {0.5f, -0.25f, 1.f}, false},
        WavCase{"truncated_data",
                MakeWav(Truncated()),
                1,
                22050,
                {1000.f / 32768.f, 2000.f / 32768.f, 3000.f / 32768.f},
                true},
        WavCase{"zero_length", MakeWav(Empty()), 1, 22050, {}, false},
        WavCase{"compressed", MakeWav(Adpcm()), 0, 0, {}, true},
        WavCase{"not_riff", std::vector<uint8_t>{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 0, 0, {}, true},
        WavCase{"header_only", std::vector<uint8_t>{'R', 'I', 'F', 'F'}, 0, 0, {}, true}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(WavFile, LengthFollowsFramesAndRate) {
  WavSpec s;
  s.channels = 2;
  s.rate = 1000;
  s.data = Int16s({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // 5 stereo frames
  auto clip = AudioClip::FromWav(MakeWav(s), "x");
  // Counts frames, not single values: 10 values over 2 channels make 5, and 5 / 1000 is 0.005
  // seconds.
  EXPECT_EQ(clip->samples(), 5);
  EXPECT_FLOAT_EQ(clip->length(), 0.005f);
}

TEST(WavFile, BadFileLoadsAsSilenceWithAWarning) {
  engine::Debug::SetEcho(false);
  engine::LogCapture log;
  auto path = std::filesystem::temp_directory_path() / "tramline_not_a_wav.wav";
  {
    std::ofstream out(path, std::ios::binary);
    out << "this is text, not sound";
  }
  auto clip = AudioClip::LoadWav(path.string());
  std::filesystem::remove(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "tramline_not_a_wav");
  EXPECT_EQ(clip->length(), 0.f);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "not a RIFF/WAVE file"));

  auto missing = AudioClip::LoadWav("/nonexistent/dir/none.wav");
  EXPECT_EQ(missing->length(), 0.f);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "none.wav is missing; it plays as silence"));
  engine::Debug::SetEcho(true);
}

}  // namespace
