#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {

// Plays clips through the mixer. Settings changed while a sound plays reach
// the mixer at the end of the frame. Disabling or destroying the source stops
// everything it plays.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1.f;  // 0..1
  float pitch = 1.f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;    // plays `clip` each time the source is enabled
  float spatialBlend = 0.f;   // 0 plays flat (2D), 1 fades and pans with distance (3D)
  float minDistance = 1.f;    // metres of full volume around a 3D source
  float maxDistance = 500.f;  // metres beyond which a 3D source fades no further

  // Starts `clip` from the beginning (one-shots already playing go on).
  void Play();
  // Plays `clip` once beside whatever else plays; Stop ends it too.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);
  void Stop();
  void Pause();
  void UnPause();
  // True while anything of this source is sounding: a looping clip until it
  // is stopped, a clip or one-shot until its length has passed in real time.
  // False while paused.
  bool isPlaying() const;
  // Seconds into the main clip.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

  // Pushes changed settings to the mixer and forgets finished voices;
  // returns whether anything still plays. Run by the audio system each frame.
  bool Sync();

  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    float scale = 1.f;
    bool oneShot = false;
    bool looping = false;
    float rate = 1.f;      // playback speed, from the pitch at start
    double startedAt = 0;  // unscaled time
    double listenerPauseAtStart = 0;
    double pausedTotal = 0;
    double pausedSince = -1;  // >= 0 while paused
    VoiceSettings sent;
  };
  VoiceSettings SettingsFor(const Voice& v) const;
  double Position(const Voice& v) const;
  bool Finished(const Voice& v) const;
  Voice* StartVoice(const std::shared_ptr<AudioClip>& c, float scale, bool oneShot);
  bool CanPlay(const char* what) const;
  std::vector<Voice> voices_;
};

}  // namespace engine
