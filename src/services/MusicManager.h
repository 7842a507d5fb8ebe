#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/core/WorldLocal.h"

// Background music settings: volume ("music") and mute ("musicmuted"),
// driven by two pairs of controls ([0] main-menu settings, [1] in-game
// settings). The music itself plays on the source of the process-wide
// BackGroundMusic object, which outlives the scene.
class MusicManager : public engine::Component {
 public:
  // Set when the manager starts.
  static inline engine::WorldRef<MusicManager> instance;

  std::vector<engine::Ref<engine::Slider>> musicSlider;
  std::vector<engine::Ref<engine::Image>> musicOnIcon;
  std::vector<engine::Ref<engine::Image>> musicOffIcon;
  std::vector<engine::Ref<engine::Image>> musicSliderOpacity;
  bool musicMuted = false;
  // The music source. At start it is taken from the surviving
  // BackGroundMusic object when there is one: the scene's own music object is
  // removed as a duplicate on every reload after the first.
  engine::Ref<engine::AudioSource> audioSource;

  void DefaultMusic();
  void UpdateMusicButtonIcon();
  void MusicChangeMain();
  void MusicChangeGame();
  void onMusicButtonPress();

  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<MusicManager>& t);

 private:
  void ApplyVolume(float volume);
};
