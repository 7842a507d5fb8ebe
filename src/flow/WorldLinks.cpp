#include "world/WorldLinks.h"

#include "economy/StoreManager.h"
#include "flow/InAppReviewManager.h"
#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/audio/AudioSource.h"
#include "services/FirebaseManager.h"
#include "services/SoundManager.h"
#include "services/TextCounter.h"
#include "world/LevelRefrence.h"

namespace world_links {

void PlaySfx(int clip, int source) {
  if (auto* sm = SoundManager::instance.get()) sm->PlaySound(clip, source);
}

void PlayOnSource(int clip, int source) { PlaySfx(clip, source); }

void StopSource(int source) {
  if (auto* sm = SoundManager::instance.get()) sm->StopSound(source);
}

void AddSoundSources(engine::GameObject* go) {
  auto* sm = SoundManager::instance.get();
  if (!sm || !go) return;
  for (auto* source : go->GetComponentsInChildren<engine::AudioSource>(true)) sm->AddSource(source);
}

void ApplySoundSettings() {
  if (auto* sm = SoundManager::instance.get()) sm->DefaultSound();
}

bool SaveMeShown() {
  auto* ui = UiManager::Instance.get();
  return ui && ui->saveMePanel && ui->saveMePanel->activeInHierarchy();
}

bool ShieldButtonUsed() {
  auto* ui = UiManager::Instance.get();
  return ui && ui->SheildAdIcon && !ui->SheildAdIcon->activeSelf();
}

void ShieldButtonAvailable() {
  if (auto* ui = UiManager::Instance.get()) ui->ShieldStateUnselect();
}

void SetPauseInteractable(bool on) {
  auto* ui = UiManager::Instance.get();
  if (ui && ui->pauseBtn) ui->pauseBtn->interactable = on;
}

engine::Text* GpCoinsText() {
  auto* store = StoreManager::instance.get();
  return store ? store->GpCoinsText.get() : nullptr;
}

void CountText(engine::Text* text, int from, int to) {
  if (!text) return;
  auto* store = StoreManager::instance.get();
  if (!store) {
    text->SetText(std::to_string(to));
    return;
  }
  store->StartCoroutine(Vantoro::TextCounter::DisplayTextSolo(text, "", from, to, "", 0.25f, 1.f, {}, {}));
}

void ShowReview() {
  if (InAppReviewManager* m = InAppReviewManager::Instance.get()) m->ShowReview();
}

LevelRefrence* CurrentLevel() {
  auto* lm = LevelManager::Instance.get();
  engine::GameObject* level = lm ? lm->_currentLevel.get() : nullptr;
  return level ? level->GetComponent<LevelRefrence>() : nullptr;
}

bool BonusLevelAt(int levelNo) { return LevelManager::CanShowBonusLevel(levelNo); }

int ShownLevel() { return LevelManager::PlayingLevelNo(); }

void LogEvent(const std::string& name, const engine::Object* sender) {
  if (auto* fb = Vantoro::Firebase::FirebaseManager::Main.get()) fb->LogEvent(name, sender);
}

}  // namespace world_links
