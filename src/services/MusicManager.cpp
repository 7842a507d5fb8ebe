#include "services/MusicManager.h"

#include <functional>
#include <string>

#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/BackGroundMusic.h"

using engine::PlayerPrefs;

namespace {
constexpr float kDefaultVolume = 0.5f;
constexpr float kMutedAlpha = 0.5f;
}  // namespace

void MusicManager::OnDestroy() {
  // Cleared only if it still refers to this manager, so destroying an older one after a newer one
  // has started keeps the newer reference.
  if (instance.get() == this) instance = nullptr;
}

void MusicManager::Start() {
  instance = this;
  // The scene's own music object is a duplicate after the first load and is
  // gone by now; the one that plays is the surviving object's.
  if (auto* bgm = BackGroundMusic::backGroundMusic.get()) {
    // Without a surviving object, or a source on it, the source assigned in the scene stays in
    // use.
    if (auto* src = bgm->GetComponent<engine::AudioSource>()) audioSource = src;
  }
  // Must follow the choice of source, because it writes volume and mute to audioSource.
  DefaultMusic();
}

void MusicManager::DefaultMusic() {
  if (!PlayerPrefs::HasKey("music")) PlayerPrefs::SetFloat("music", kDefaultVolume);
  float volume = PlayerPrefs::GetFloat("music", kDefaultVolume);
  for (auto& s : musicSlider)
    if (s) s->SetValue(volume);
  // Set directly, so the source gets the saved volume even when no slider is assigned.
  ApplyVolume(volume);
  // A missing key reads as 0, so a first run starts unmuted. The saved state replaces whatever the
  // scene set in musicMuted.
  musicMuted = PlayerPrefs::GetInt("musicmuted", 0) == 1;
  UpdateMusicButtonIcon();
  if (audioSource) audioSource->mute = musicMuted;
  for (auto& img : musicSliderOpacity)
    if (img) img->SetAlpha(musicMuted ? kMutedAlpha : 1.f);
  for (auto& s : musicSlider)
    if (s) s->SetInteractable(!musicMuted);
}

void MusicManager::ApplyVolume(float volume) {
  if (audioSource) audioSource->volume = volume;
}

void MusicManager::UpdateMusicButtonIcon() {
  for (auto& i : musicOffIcon)
    if (i) i->SetEnabled(musicMuted);
  for (auto& i : musicOnIcon)
    if (i) i->SetEnabled(!musicMuted);
}

namespace {
void FromSlider(const std::vector<engine::Ref<engine::Slider>>& sliders, size_t index,
                const std::function<void(float)>& apply) {
  // The size is tested before indexing. With one slider in the list, index 1 only warns, and both
  // the volume and the saved value stay unchanged.
  if (index >= sliders.size() || !sliders[index]) {
    engine::Debug::LogWarning("No music slider [" + std::to_string(index) + "]");
    return;
  }
  float v = sliders[index]->value();
  apply(v);
  PlayerPrefs::SetFloat("music", v);
}
}  // namespace

void MusicManager::MusicChangeMain() {
  FromSlider(musicSlider, 0, [this](float v) { ApplyVolume(v); });
}

void MusicManager::MusicChangeGame() {
  FromSlider(musicSlider, 1, [this](float v) { ApplyVolume(v); });
}

void MusicManager::onMusicButtonPress() {
  musicMuted = !musicMuted;
  for (auto& img : musicSliderOpacity)
    if (img) img->SetAlpha(musicMuted ? kMutedAlpha : 1.f);
  // Muting leaves the source's volume alone, so unmuting brings the music back at the same level.
  if (audioSource) audioSource->mute = musicMuted;
  for (auto& s : musicSlider)
    if (s) s->SetInteractable(!musicMuted);
  // Stored as 1 or 0 because DefaultMusic treats only 1 as muted.
  PlayerPrefs::SetInt("musicmuted", musicMuted ? 1 : 0);
  for (auto& s : musicSlider)
    if (s) PlayerPrefs::SetFloat("music", s->value());
  UpdateMusicButtonIcon();
}

void MusicManager::Reflect(engine::TypeBuilder<MusicManager>& t) {
  t.field<&MusicManager::musicSlider>()
      .field<&MusicManager::musicOnIcon>()
      .field<&MusicManager::musicOffIcon>()
      .field<&MusicManager::musicSliderOpacity>()
      .field<&MusicManager::musicMuted>()
      .field<&MusicManager::audioSource>()
      .op<&MusicManager::DefaultMusic>()
      .op<&MusicManager::MusicChangeMain>()
      .op<&MusicManager::MusicChangeGame>()
      .op<&MusicManager::onMusicButtonPress>();
}

TL_REGISTER_TYPE(MusicManager)
