// Sound files: any bytes give a clip (silent when unreadable) whose sizes agree
// with its samples.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  auto clip = engine::AudioClip::FromWav(bytes, "fuzz.wav", &error);
  if (!clip) std::abort();
  if (clip->channels > 0 && clip->data.size() % size_t(clip->channels) != 0) std::abort();
  (void)clip->length();
  return 0;
}
