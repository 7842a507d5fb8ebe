#include "flow/LevelWin.h"

#include "flow/GamePlay.h"
#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/render/RenderSettings.h"
#include "economy/StoreManager.h"
#include "services/SoundManager.h"

using engine::Debug;

void LevelWin::LevelIsComplete() {
  // A level is won once; a level already left or failed is not won.
  if (won_) return;
  GamePlay* flow = GamePlay::instance.get();
  if (flow && (flow->phase() == GamePlay::Phase::Leaving || flow->phase() == GamePlay::Phase::Fail)) {
    Debug::LogWarning(std::string("Level complete in the ") + GamePlay::PhaseName(flow->phase()) + " phase; ignored");
    return;
  }
  won_ = true;
  if (flow) flow->SetPhase(GamePlay::Phase::Win);
  UiManager* ui = UiManager::Instance.get();
  if (ui && ui->pauseBtn) ui->pauseBtn->SetInteractable(false);

  LevelManager* lm = LevelManager::Instance.get();
  if (!lm) {
    Debug::LogWarning("No level manager: the level's progress is not stored");
    return;
  }
  const bool bonus = LevelManager::CanShowBonusLevel(LevelManager::PlayingLevelNo());
  // The level's fixed reward is owed from here, stored with the progress.
  LevelManager::StoreNextLevel(bonus, &StoreManager::OwedLevelReward);
  if (bonus) lm->RandomBonusLevelGenerator();
  Invoke("LevelCompletePanel", 0.5f);
  lm->RandomLevelGenerator();
}

void LevelWin::LevelCompletePanel() {
  UiManager* ui = UiManager::Instance.get();
  if (ui) ui->LevelNo();
  if (StoreManager::instance)
    StoreManager::instance->LevelCompleteCoins();
  else
    Debug::LogWarning("No store manager: the level's coin reward is not paid");
  if (ui && ui->GamePanel) ui->GamePanel->SetActive(false);
  if (GamePlay::instance) StartCoroutine(GamePlay::instance->LevelCompleteBGCapture());
  StartCoroutine(CallWinPanel());
}

engine::Routine LevelWin::CallWinPanel() {
  co_await engine::WaitForSeconds(0.5f);
  engine::RenderSettings::fog = false;
  UiManager* ui = UiManager::Instance.get();
  if (ui && ui->LevelComplete) ui->LevelComplete->SetActive(true);
  // The flag set when the level was loaded still describes the level just won; the stored count
  // has moved on.
  bool bonus = LevelManager::Instance && LevelManager::Instance->_isLevelBonus;
  if (ui && ui->levelcompleteNo) ui->levelcompleteNo->gameObject()->SetActive(!bonus);
  if (SoundManager::instance) SoundManager::instance->PlaySound(2);
  if (GamePlay* flow = GamePlay::instance.get()) {
    if (flow->levelCompleteParticles) flow->levelCompleteParticles->Play();
    if (flow->levelCompleteParticlesSunShine) flow->levelCompleteParticlesSunShine->Play();
  }
}

void LevelWin::Reflect(engine::TypeBuilder<LevelWin>& t) {
  t.op<&LevelWin::LevelIsComplete>().op<&LevelWin::LevelCompletePanel>();
}

TL_REGISTER_TYPE(LevelWin)
