#include "services/LevelLinks.h"

#include "economy/EconomyLinks.h"
#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "world/LevelRefrence.h"
#include "world/WorldLinks.h"

// The lower folders' view of the level and the panels, filled in from the
// level manager and the UI manager.

namespace level_links {

const std::vector<engine::Ref<engine::AudioSource>>* LevelSoundSources() {
  auto* level = world_links::CurrentLevel();
  return level ? &level->DAudioSource : nullptr;
}

engine::Ref<platform::spline::TrackSpline> LevelTrack() {
  auto* level = world_links::CurrentLevel();
  return level ? level->splineComputer : engine::Ref<platform::spline::TrackSpline>{};
}

}  // namespace level_links

namespace economy_links {

bool BonusLevelPlaying() { return LevelManager::Instance && LevelManager::Instance->_isLevelBonus; }

void DoubleRewardAsked() {
  if (LevelManager::Instance) LevelManager::Instance->AdWatchedIn2xReward = true;
}

engine::Button* DoubleRewardButton() {
  auto* ui = UiManager::Instance.get();
  return ui ? ui->DoubleRewardButton.get() : nullptr;
}

}  // namespace economy_links
