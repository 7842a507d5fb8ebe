#include "flow/LevelProgressBar.h"
#include "flow/LevelManager.h"

#include "world/LevelRefrence.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"

// At 0.4 of a track whose level ends at 0.8 the bar is half full.
float LevelProgressBar::Fill(double trackFraction, double endValue) {
  return float(trackFraction) / float(endValue);
}

void LevelProgressBar::Start() {
  if (!_playerTransform && TramPlayerManager::Instance && TramPlayerManager::Instance->MainTramPlayer)
    _playerTransform = TramPlayerManager::Instance->MainTramPlayer->transform();
  const int n = LevelManager::PlayingLevelNo();
  if (currentLevel) currentLevel->SetText(std::to_string(n));
  // PlayingLevelNo can return the largest int, so the sum is taken in a wider type.
  if (nextLevel) nextLevel->SetText(std::to_string(static_cast<long long>(n) + 1));
  // The assigned manager wins over the shared instance.
  LevelManager* lm = levelManager ? levelManager.get() : LevelManager::Instance.get();
  LevelRefrence* ref = lm && lm->_currentLevel ? lm->_currentLevel->GetComponent<LevelRefrence>() : nullptr;
  if (!ref) {
    engine::Debug::LogWarning("Level progress bar: no level is built, the bar stays empty");
    return;
  }
  spline = ref->splineComputer;
  EndValue = ref->EndTriggerValue;
  // Written as a negated comparison so that NaN is caught along with zero and negative values;
  // Fill divides by this.
  if (!(EndValue > 0)) {
    engine::Debug::LogWarning("Level progress bar: the level's end point is " + std::to_string(EndValue) +
                              "; the bar runs to the end of the track");
    EndValue = 1.0;
  }
}

void LevelProgressBar::Update() {
  if (!uiFillImage || !TramPlayerManager::Instance) return;
  // Looked up every frame: a tram exchanged on the selection screen is followed at once.
  engine::GameObject* tram = TramPlayerManager::Instance->MainTramPlayer.get();
  auto* follower = tram ? tram->GetComponent<TramTrackFollower>() : nullptr;
  if (!follower) return;
  uiFillImage->SetFillAmount(Fill(follower->GetPercent(), EndValue));
}

void LevelProgressBar::Reflect(engine::TypeBuilder<LevelProgressBar>& t) {
  t.field<&LevelProgressBar::levelManager>()
      .field<&LevelProgressBar::uiFillImage>()
      .field<&LevelProgressBar::currentLevel>()
      .field<&LevelProgressBar::nextLevel>()
      .field<&LevelProgressBar::_playerTransform>()
      // After the level and the tram exist.
      .executionOrder(100);
}

TL_REGISTER_TYPE(LevelProgressBar)
