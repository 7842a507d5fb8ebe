#include "services/SoundManager.h"

#include <string>

#include "platform/device/Vibration.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/LevelLinks.h"

using engine::PlayerPrefs;

namespace {
constexpr float kDefaultVolume = 0.5f;
constexpr float kMutedAlpha = 0.5f;
}  // namespace

void SoundManager::Awake() { instance = this; }

void SoundManager::OnDestroy() {
  // Another manager's Awake may already have taken the reference; clearing it regardless would
  // then lose the newer one.
  if (instance.get() == this) instance = nullptr;
}

void SoundManager::Start() {
  DefaultSound();
  StartCoroutine(AddLevelSources());
}

// The level is built on the scene's first frame; its sources are there one
// frame later.
engine::Routine SoundManager::AddLevelSources() {
  co_await engine::NextFrame{};
  auto* sources = level_links::LevelSoundSources();
  if (!sources) co_return;
  for (auto& s : *sources)
    if (s) soundSources.push_back(s);
  DefaultSound();
}

void SoundManager::DefaultSound() {
  // Only a missing key gets the default, so a stored volume of 0 survives.
  if (!PlayerPrefs::HasKey("sound")) PlayerPrefs::SetFloat("sound", kDefaultVolume);
  float volume = PlayerPrefs::GetFloat("sound", kDefaultVolume);
  // Setting a slider runs its change list when the value differs, which
  // brings the volume to the sources.
  for (auto& s : soundSlider)
    if (s) s->SetValue(volume);
  // Needed besides the sliders: one that already shows this value runs no change list, and the
  // slider list may be empty.
  ApplyVolume(volume);
  soundMuted = PlayerPrefs::GetInt("soundmuted", 0) == 1;
  UpdateSoundButtonIcon();
  ApplyMute();
}

void SoundManager::ApplyVolume(float volume) {
  effectVolume = volume;
  for (auto& s : soundSources)
    if (s) s->volume = volume;
}

void SoundManager::ApplyMute() {
  for (auto& s : soundSources)
    if (s) s->mute = soundMuted;
  for (auto& img : sliderOpacity)
    if (img) img->SetAlpha(soundMuted ? kMutedAlpha : 1.f);
  for (auto& s : soundSlider)
    if (s) s->SetInteractable(!soundMuted);
}

void SoundManager::UpdateSoundButtonIcon() {
  for (auto& i : soundOffIcon)
    if (i) i->SetEnabled(soundMuted);
  for (auto& i : soundOnIcon)
    if (i) i->SetEnabled(!soundMuted);
}

namespace {
void StoreSliderVolume(const std::vector<engine::Ref<engine::Slider>>& sliders, size_t index, const char* key,
                       const std::function<void(float)>& apply) {
  // A missing slider leaves both the sources and the stored volume as they were.
  if (index >= sliders.size() || !sliders[index]) {
    engine::Debug::LogWarning(std::string("No volume slider [") + std::to_string(index) + "] for \"" + key + "\"");
    return;
  }
  float v = sliders[index]->value();
  apply(v);
  PlayerPrefs::SetFloat(key, v);
}
}  // namespace

void SoundManager::SoundChangeMain() {
  StoreSliderVolume(soundSlider, 0, "sound", [this](float v) { ApplyVolume(v); });
}

void SoundManager::SoundChangeGame() {
  StoreSliderVolume(soundSlider, 1, "sound", [this](float v) { ApplyVolume(v); });
}

void SoundManager::onSoundButtonPress() {
  // Flipped before ApplyMute and the icon update, since both read the new state from this field.
  soundMuted = !soundMuted;
  ApplyMute();
  PlayerPrefs::SetInt("soundmuted", soundMuted ? 1 : 0);
  // Both sliders show one value; the in-game one is stored last.
  for (auto& s : soundSlider)
    if (s) PlayerPrefs::SetFloat("sound", s->value());
  UpdateSoundButtonIcon();
}

void SoundManager::buttonClickSound(int placement) { PlaySound(placement, kOneShotSource); }

void SoundManager::PlaySound(int slot, int source) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
  if (slot < 0 || slot >= int(Sounds.size()) || !Sounds[size_t(slot)]) {
    engine::Debug::LogWarning("No sound clip in slot " + std::to_string(slot));
    return;
  }
  if (source < 0 || source >= int(soundSources.size()) || !soundSources[size_t(source)]) {
    engine::Debug::LogWarning("No sound source " + std::to_string(source) + " to play clip " +
                              std::to_string(slot) + " on");
    return;
  }
  soundSources[size_t(source)]->PlayOneShot(Sounds[size_t(slot)]);
}

void SoundManager::StopSound(int source) {
  // Unlike PlaySound, this is silent about a missing source, as there is nothing to stop.
  if (source < 0 || source >= int(soundSources.size()) || !soundSources[size_t(source)]) return;
  soundSources[size_t(source)]->Stop();
}

void SoundManager::AddSource(engine::AudioSource* source) {
  // Entries are never erased by this class, so a destroyed source leaves an empty place and later
  // indices do not shift. The new source's volume is not set here either.
  if (source) soundSources.push_back(source);
}

bool SoundManager::VibrationAllowed() { return PlayerPrefs::GetInt("VibrateCheck", 0) == 1; }

void SoundManager::Vibrate() {
  if (!VibrationAllowed()) return;
  engine::Debug::Log("Vibrate");
  platform::device::Vibration::Vibrate(100, platform::device::Vibration::kDefaultAmplitude);
}

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
  t.field<&SoundManager::soundSlider>()
      .field<&SoundManager::soundOnIcon>()
      .field<&SoundManager::soundOffIcon>()
      .field<&SoundManager::sliderOpacity>()
      .field<&SoundManager::soundMuted>()
      .field<&SoundManager::soundSources>()
      .field<&SoundManager::Sounds>()
      .op<&SoundManager::DefaultSound>()
      .op<&SoundManager::SoundChangeMain>()
      .op<&SoundManager::SoundChangeGame>()
      .op<&SoundManager::onSoundButtonPress>()
      .op<&SoundManager::buttonClickSound>();
}

TL_REGISTER_TYPE(SoundManager)
