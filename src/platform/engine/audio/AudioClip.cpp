#include "platform/engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/content/Resources.h"
#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/LocalFiles.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// WAV numbers are little-endian; building them byte by byte works at any alignment and on any
// host. The bytes 44 AC 00 00 (hex) read by U32 give 44100.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
};

int16_t ReadSample(const uint8_t* p, const Format& f) {
  switch (f.bits) {
    case 8:
      // Moves the midpoint 128 to 0 and scales up: 0 becomes -32768 and 255 becomes 32512.
      return int16_t((int(p[0]) - 128) * 256);  // 8-bit WAV is unsigned
    case 16:
      return int16_t(U16(p));
    case 24:
      return int16_t(U16(p + 1));  // the top two of three bytes
    case 32:
      if (f.tag == kFormatFloat) {
        float v;
        uint32_t raw = U32(p);
        std::memcpy(&v, &raw, 4);
        if (v != v) return 0;  // NaN reads as silence
        // 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 would give 32768, one more than
        // int16_t holds, hence the clamp.
        return int16_t(std::clamp(std::lround(double(v) * 32768.0), -32768L, 32767L));
      }
      return int16_t(U16(p + 2));
  }
  return 0;
}

// Why a format cannot be played, or empty when it can.
std::string CheckFormat(const Format& f) {
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) return "not PCM (format tag " + std::to_string(f.tag) + ")";
  if (f.channels < 1 || f.channels > 2) return "has " + std::to_string(f.channels) + " channels (mono or stereo only)";
  if (f.rate <= 0) return "has no sample rate";
  bool intOk = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  bool floatOk = f.tag == kFormatFloat && f.bits == 32;
  if (!intOk && !floatOk) return "has " + std::to_string(f.bits) + "-bit samples of an unsupported kind";
  // Stereo 16-bit must say 4, for example. This also guarantees that FromWav never divides by a
  // zero block size and that samples lie side by side, width bytes apart.
  if (f.blockAlign != f.channels * (f.bits / 8)) return "has an inconsistent block size";
  return {};
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int frames, int channels, int frequency) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->channels = std::max(1, channels);
  c->frequency = std::max(1, frequency);
  // Negative frame counts are raised to 0 before the cast, since size_t would turn them into a
  // huge size.
  c->data.assign(size_t(std::max(0, frames)) * size_t(c->channels), int16_t(0));
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                              std::string* error) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  // Resets whatever was filled in so far, so a failed parse never returns a half-described clip.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    clip->data.clear();
    clip->channels = 0;
    clip->frequency = 0;
    return clip;
  };
  if (error) error->clear();
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  // The length test comes first so that the comparisons never read past the end; LoadWav relies on
  // this when it passes no bytes at all.
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");

  Format fmt;
  bool haveFmt = false;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  bool truncated = false;
  // Chunks may come in any order; unknown ones (LIST, fact, cue) are skipped.
  size_t pos = 12;
  // A whole 8-byte header has to fit, which also keeps n - body below from wrapping around.
  while (pos + 8 <= n) {
    const uint8_t* h = b + pos;
    size_t size = U32(h + 4);
    size_t body = pos + 8;
    size_t avail = n - body;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) return fail("the format chunk is too short");
      fmt.tag = U16(b + body);
      fmt.channels = U16(b + body + 2);
      // A rate too large for int turns negative here and is then refused by CheckFormat.
      fmt.rate = int(U32(b + body + 4));
      fmt.blockAlign = U16(b + body + 12);
      fmt.bits = U16(b + body + 14);
      if (fmt.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (size < 40 || avail < 40) return fail("the extensible format chunk is too short");
        fmt.tag = U16(b + body + 24);
      }
      haveFmt = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      samples = b + body;
      sampleBytes = size;
      if (size > avail) {
        sampleBytes = avail;
        truncated = true;
      }
      // The walk ends at the sample data, so the format has to be known by now.
      break;
    }
    // Stopping here keeps pos inside the buffer. Otherwise a chunk of 5 bytes moves it on by 8 + 5
    // + 1 = 14.
    if (size > avail) break;
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFmt) return fail("no format chunk before the sample data");
  if (std::string why = CheckFormat(fmt); !why.empty()) return fail(why);
  if (!samples) return fail("no data chunk");

  clip->channels = fmt.channels;
  clip->frequency = fmt.rate;
  const size_t width = size_t(fmt.bits / 8);
  // Rounds down to whole frames: 1003 bytes of 16-bit stereo make 250 frames, or 500 samples, and
  // the last 3 bytes are not read.
  const size_t frames = sampleBytes / size_t(fmt.blockAlign);
  clip->data.resize(frames * size_t(fmt.channels));
  for (size_t i = 0; i < clip->data.size(); ++i) clip->data[i] = ReadSample(samples + i * width, fmt);
  if (truncated && error) *error = "the data chunk is cut off; " + std::to_string(frames) + " whole frames kept";
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& fsPath) {
  std::string stem = fsPath;
  if (auto slash = stem.find_last_of('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
  if (auto dot = stem.find_last_of('.'); dot != std::string::npos) stem = stem.substr(0, dot);
  std::string text, why;
  if (!ReadContentFile(Application::contentPath(), fsPath, kMaxAudioFileBytes, text, why)) {
    Debug::LogWarning("Audio clip " + fsPath + " " + why + "; it plays as silence");
    return FromWav({}, stem);
  }
  std::vector<uint8_t> bytes(text.begin(), text.end());
  std::string error;
  auto clip = FromWav(bytes, stem, &error);
  if (!error.empty())
    Debug::LogWarning("Audio clip " + fsPath + ": " + error + (clip->samples() == 0 ? "; it plays as silence" : ""));
  return clip;
}

namespace {
// A clip is content/Resources/<path>.wav.
void RegisterWavLoader() {
  Resources::RegisterLoader(typeid(AudioClip), {".wav"}, [](const std::string& base) -> std::shared_ptr<Asset> {
    return AudioClip::LoadWav(base + ".wav");
  });
}
}  // namespace

TL_REGISTER_TYPE(AudioClip)
TL_AT_TYPE_REGISTRATION(RegisterWavLoader)

}  // namespace engine
