#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Asset.h"

namespace engine {

// A sound loaded from a PCM WAV file: interleaved 16-bit samples. The
// mixer plays 16-bit sound, so a file of a wider format keeps all that is
// heard, at half the memory of float samples.
// A file that cannot be read as PCM WAV becomes a silent clip of length 0
// (with a warning), so content that names it still loads and plays nothing.
class AudioClip : public Asset {
 public:
  int frequency = 0;  // frames per second
  int channels = 0;   // 1 mono, 2 stereo
  std::vector<int16_t> data;

  // Sample i of `data` in -1..1.
  float Sample(size_t i) const { return float(data[i]) / 32768.f; }
  int samples() const { return channels > 0 ? int(data.size() / size_t(channels)) : 0; }
  // Seconds of sound at normal pitch.
  float length() const { return frequency > 0 ? float(samples()) / float(frequency) : 0.f; }

  // Parses WAV bytes. On failure returns a silent clip and writes the reason
  // to `error`; a readable but damaged file (a cut-off data chunk) loads what
  // is there and reports the damage in `error` too.
  static std::shared_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                            std::string* error = nullptr);
  // Reads a file; problems are logged as warnings naming the file.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& fsPath);
  // A clip filled with silence, for code that builds sounds itself.
  static std::shared_ptr<AudioClip> Create(const std::string& name, int frames, int channels, int frequency);
};

}  // namespace engine
