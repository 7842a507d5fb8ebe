#include <string>

#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"

// After a win "LevelCompleteFailNo" already counts the won level, so the win
// panel shows it as is and the fail panel one more.
void UiManager::LevelNo() {
  int c = engine::PlayerPrefs::GetInt("LevelCompleteFailNo", 0);
  if (levelcompleteNo) levelcompleteNo->SetText("LEVEL " + std::to_string(c));
  if (levelFailNo) levelFailNo->SetText("LEVEL " + std::to_string(LevelManager::PlayingLevelNo()));
}
