#include "world/WorldLinks.h"

#include "platform/engine/PlayerPrefs.h"
#include "services/FirebaseManager.h"

namespace world_links {

void PlaySfx(int, int) {}
void PlayOnSource(int, int) {}
void StopSource(int) {}
void AddSoundSources(engine::GameObject*) {}
void ApplySoundSettings() {}
bool SaveMeShown() { return false; }
bool ShieldButtonUsed() { return false; }
void ShieldButtonAvailable() {}
void SetPauseInteractable(bool) {}
engine::Text* GpCoinsText() { return nullptr; }
void CountText(engine::Text* text, int, int to) {
  if (text) text->SetText(std::to_string(to));
}
void AskForReview() {}

int ShownLevel() { return engine::PlayerPrefs::GetInt("LevelCompleteFailNo", 0) + 1; }

void LogEvent(const std::string& name, const engine::Object* sender) {
  if (auto* fb = Vantoro::Firebase::FirebaseManager::Main.get()) fb->LogEvent(name, sender);
}

}  // namespace world_links
