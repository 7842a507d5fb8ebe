#pragma once
#include <SDL.h>

#include <cstddef>
#include <vector>

namespace platform::desktop {

// The channels of the desktop mixer and their sum into the device's buffer
// of 16-bit samples. Each channel plays one sound, already converted to the
// device's format, once or looping, at its own volume and (on a stereo
// device) its own left and right gains. A channel's sound is scaled by its
// gains, then by its volume, and added to the others with clipping, the
// channels in order. Not locked: the caller keeps the device from mixing
// while a channel changes.
class VoiceMixer {
 public:
  static constexpr int kMaxVolume = SDL_MIX_MAXVOLUME;

  VoiceMixer(int channels, int deviceChannels);

  struct Sound {
    const Uint8* bytes = nullptr;  // whole frames in the device's format
    size_t length = 0;             // in bytes
    bool loop = false;
    int volume = kMaxVolume;  // 0..kMaxVolume
    Uint8 left = 255, right = 255;
    bool paused = false;
  };
  // Starts the sound on the lowest free channel; -1 when every channel is
  // busy or the sound is empty.
  int Play(const Sound& sound);
  void Halt(int channel);
  // Halts every channel playing these bytes.
  void HaltSounding(const Uint8* bytes);
  void SetPaused(int channel, bool paused);
  void SetVolume(int channel, int volume);
  void SetPanning(int channel, Uint8 left, Uint8 right);
  // Until a sound that does not loop has reached its end or is halted,
  // paused or not.
  bool Playing(int channel) const;
  // Whether a channel is still playing these bytes.
  bool Sounds(const Uint8* bytes) const;
  int channels() const { return int(channels_.size()); }

  // Fills `length` bytes of the device's buffer and moves every playing,
  // unpaused channel on by as much.
  void Mix(Uint8* stream, int length);

 private:
  struct Channel {
    Sound sound;
    size_t position = 0;
    bool playing = false;
  };
  // One stretch of a channel's sound added into `to`.
  void Add(const Channel& c, size_t from, size_t bytes, Uint8* to);

  std::vector<Channel> channels_;
  int deviceChannels_;
  std::vector<Sint16> scratch_;
};

}  // namespace platform::desktop
