#include "flow/GamePlay.h"

#include "ads/FallbackAdsManager.h"
#include "flow/GamePlayParts.h"
#include "flow/LevelLoader.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/ui/Image.h"
#include "services/FirebaseManager.h"
#include "tram/TramColliderRef.h"
#include "world/ObstacleCollision.h"
#include "world/VfxManager.h"

// The fail panel's offers: skip the level or be revived, each for a rewarded ad.

using engine::Debug;
using engine::GameObject;
using namespace gameplay_parts;

// --- level skip ---------------------------------------------------------------

void GamePlay::SkipLevel() {
  LogEvent("skip_level_" + N() + "_click");
  if (!FallbackAdsManager::Instance) return Debug::LogWarning("No ads in the scene: the level cannot be skipped");
  // Each callback names the level shown when it runs: after the reward, the
  // next one. The reward loads that level behind the ad, so the logging
  // callbacks use only the process-wide analytics and outlive this scene.
  engine::Ref<GamePlay> self = this;
  auto log = [](const char* suffix) {
    return ads::AcrossScenes{[suffix] {
      if (auto* fb = Vantoro::Firebase::FirebaseManager::Main.get()) fb->LogEvent("SkipLevel" + N() + suffix, nullptr);
    }};
  };
  FallbackAdsManager::Instance->ShowRewarded(
      -1, true, log("_Showed"), log("_closed"), log("_Failed"),
      [self] {
        if (!self) return;
        self->SkipLevelAfterWatchVideo();
        self->LogEvent("SkipLevel" + N() + "_Received");
      });
}

void GamePlay::SkipLevelAfterWatchVideo() {
  if (phase_ == Phase::Leaving) return;  // one skip per fail panel
  if (UiManager* ui = Ui()) SetActive(ui->LevelFailPanel, false);
  // Progress is stored before the load starts, so that the coming scene can already read the new
  // level.
  LevelManager::StoreNextLevel(false);
  Leave();
  if (LevelLoader::instance)
    LevelLoader::instance->StartCoroutine(LevelLoader::instance->LoadAsynchronously(1));
  else
    Debug::LogWarning("No level loader in the scene: the next level is not loaded");
}

// --- save-me revive -----------------------------------------------------------

void GamePlay::SaveMebtn() {
  LogEvent("save_me_click");
  if (!FallbackAdsManager::Instance) return Debug::LogWarning("No ads in the scene: no revive");
  engine::Ref<GamePlay> self = this;
  FallbackAdsManager::Instance->ShowRewarded(
      -1, true, [self] { if (self) self->LogEvent("save_me_Showed"); },
      [self] { if (self) self->LogEvent("save_me_Closed"); },
      [self] { if (self) self->LogEvent("save_me_Failed"); },
      [self] {
        if (!self) return;
        self->SaveMeAfterWatchVideo();
        self->LogEvent("save_me_Received");
      });
}

// Revives the crashed tram where it stands. Collisions go off and the shield effect starts before
// the follower moves again, as the tram would otherwise drive straight back into what it hit. The
// phase changes last, when tram and panels are ready for play.
void GamePlay::SaveMeAfterWatchVideo() {
  GameObject* tram = PlayerTram();
  if (!tram) return;
  // A reward that arrives after the level was won or left revives nothing.
  if (phase_ == Phase::Win || phase_ == Phase::Leaving) {
    Debug::LogWarning(std::string("A revive arrived in the ") + PhaseName(phase_) + " phase; ignored");
    return;
  }
  if (auto* colliders = tram->GetComponent<TramColliderRef>()) colliders->CollisionOff();
  if (VfxManager::instance)
    VfxManager::instance->ProShieldVfx(tram->transform());
  else
    Debug::LogWarning("No effects manager: the revived tram's colliders stay off");
  // Open to obstacles again once the shield lets them through.
  ObstacleCollision::RearmAfterRevive();
  UiManager* ui = Ui();
  // LevelFail::OnTramHitCar turned this button off when the crash arrived.
  if (ui) SetInteractable(ui->pauseBtn, true);
  if (auto* f = tram->GetComponent<TramTrackFollower>()) {
    // Whatever speed the tram had at the crash, it sets off again at 10.
    f->SetEnabled(true);
    f->follow = true;
    f->followSpeed = 10;
    f->Move(1.0);
  }
  if (ui) {
    SetActive(ui->saveMePanel, false);
    SetActive(ui->LevelFailPanel, false);  // the countdown ran out while the ad played
    SetActive(ui->GamePanel, true);
    // Undoes SaveCircleOnAnim, which turns both buttons off when it opens the fail panel.
    SetInteractable(ui->lifeBtn1, true);
    SetInteractable(ui->lifeBtn2, true);
  }
  ++revives_;
  SetPhase(Phase::Play);
}

void GamePlay::SaveMeCircle() { SaveCircleOnAnim(); }

void GamePlay::SaveCircleOnAnim() {
  // A countdown that ends late must not lay the fail panel over a level already revived or left.
  if (phase_ != Phase::SaveMe) return;
  if (UiManager* ui = Ui()) {
    auto* failImage = ui->LevelFailPanel ? ui->LevelFailPanel->GetComponent<engine::Image>() : nullptr;
    auto* saveImage = ui->saveMePanel ? ui->saveMePanel->GetComponent<engine::Image>() : nullptr;
    // The fail panel takes over the save-me panel's sprite, so the background stays the same
    // through the change.
    if (failImage && saveImage) failImage->SetSprite(saveImage->sprite);
    SetActive(ui->saveMePanel, false);
    ui->LevelNo();
    SetActive(ui->LevelFailPanel, true);
    SetInteractable(ui->lifeBtn1, false);
    SetInteractable(ui->lifeBtn2, false);
  }
  SetPhase(Phase::Fail);
}

// Both objects are only deactivated, despite the name, so references to them stay valid.
void GamePlay::WinLoseObjectsDestruction() {
  if (GameObject* tram = PlayerTram()) tram->SetActive(false);
  if (LevelManager::Instance && LevelManager::Instance->_currentLevel)
    LevelManager::Instance->_currentLevel->SetActive(false);
}
