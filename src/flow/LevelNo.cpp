#include <string>

#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"

// After a win "LevelCompleteFailNo" already counts the won level, so the win
// panel shows it as is and the fail panel one more.
void UiManager::LevelNo() {
  int c = engine::PlayerPrefs::GetInt("LevelCompleteFailNo", 0);
  if (levelcompleteNo) levelcompleteNo->SetMessage("level.title", {{"level", c}});
  if (levelFailNo) levelFailNo->SetMessage("level.title", {{"level", LevelManager::PlayingLevelNo()}});
}
