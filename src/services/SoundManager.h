#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/core/WorldLocal.h"

// Sound effects: the table of clips every part of the game plays by slot
// number, the sources the effect volume and mute apply to, and the two pairs
// of effect controls ([0] main-menu settings, [1] in-game settings). Volume
// ("sound") and mute ("soundmuted") persist.
class SoundManager : public engine::Component {
 public:
  // The manager of the loaded game scene; set in Awake.
  static inline engine::WorldRef<SoundManager> instance;

  // Slots of the clip table that the game plays.
  enum Slot : int {
    kWinPanel = 2,
    kStationEnd = 4,
    kImpact = 5,
    kPedestrianHit = 6,
    kPassengerWalk = 7,
    kStationStart = 8,
    kPedestrianCry = 9,
    kCoinDrop = 10,
    kPickUp = 11,
    kCrash = 12,
    kCoinFly = 14,
    kCounterStep = 15,
    kDropOff = 16,
    kWarning = 17,
    kWarningBell = 18,
    kDropOffEnd = 19,
    kShield = 20,
    kBonusCoins = 21,
    kTramUnlocked = 22,
  };
  // Source [0] plays the one-shot effects; [1] the passengers' walk, which
  // is started and stopped.
  static constexpr int kOneShotSource = 0;
  static constexpr int kLongSource = 1;

  std::vector<engine::Ref<engine::Slider>> soundSlider;
  std::vector<engine::Ref<engine::Image>> soundOnIcon;
  std::vector<engine::Ref<engine::Image>> soundOffIcon;
  // Dimmed to half alpha while effects are muted.
  std::vector<engine::Ref<engine::Image>> sliderOpacity;
  bool soundMuted = false;
  // The effects volume as last applied (0..1), for sounds that set their own level.
  float effectVolume = 0.5f;
  // Every source the effect settings reach; the level's 3D sources and the
  // traffic's sources are appended during play. Destroyed sources are
  // skipped.
  std::vector<engine::Ref<engine::AudioSource>> soundSources;
  // The effect clips, by slot.
  std::vector<std::shared_ptr<engine::AudioClip>> Sounds;

  // Writes the 0.5 default volume on the first launch, loads the sliders,
  // and applies the stored mute to every registered source.
  void DefaultSound();
  void UpdateSoundButtonIcon();
  // Slider [0] / [1] changed: its value becomes the effect volume.
  void SoundChangeMain();
  void SoundChangeGame();
  // The mute toggle.
  void onSoundButtonPress();
  // A UI button's click: plays Sounds[placement] on the one-shot source.
  void buttonClickSound(int placement);

  // Plays Sounds[slot] once on soundSources[source]. A slot or source that
  // does not exist (or a destroyed source) is reported and plays nothing.
  void PlaySound(int slot, int source = kOneShotSource);
  // Stops everything soundSources[source] plays.
  void StopSound(int source);
  // Registers a source with the effect settings (its mute applies at the
  // next DefaultSound, as the traffic spawner expects).
  void AddSource(engine::AudioSource* source);

  // The vibration gate: one 100 ms pulse at the device's default strength,
  // only when "VibrateCheck" reads 1 (no key reads as off here; the settings
  // panel writes 1 on the first launch).
  static bool VibrationAllowed();
  static void Vibrate();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<SoundManager>& t);

 private:
  engine::Routine AddLevelSources();
  void ApplyVolume(float volume);
  void ApplyMute();
};
