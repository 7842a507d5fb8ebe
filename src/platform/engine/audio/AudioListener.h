#pragma once
#include "platform/engine/core/Component.h"

namespace engine {

// The ears of the scene, usually on the main camera. One should be enabled at
// a time; 3D sources are panned and faded relative to it.
class AudioListener : public Component {
 public:
  // Master volume 0..1 and the global pause of every sound.
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool paused);
  // Real seconds spent under the global pause so far (sources use it to
  // tell how far their clips have played).
  static double pausedSeconds();

  // The enabled listener, or null.
  static AudioListener* active();

  void OnEnable() override;
};

}  // namespace engine
