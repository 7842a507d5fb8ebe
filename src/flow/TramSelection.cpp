#include "flow/TramSelection.h"

#include "flow/GamePlay.h"
#include "flow/LevelManager.h"
#include "flow/SelectionManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "tram/CameraFollow.h"

void TramSelection::Select() {
  SelectionManager* sel = SelectionManager::instance.get();
  if (!sel) {
    engine::Debug::LogWarning("No selection screen to choose from");
    return;
  }
  // Checked before anything is changed, so a refused tram leaves the stored choice and the scene
  // as they were.
  if (!SelectionManager::IsTramOwned(sel->tramSelectionIndex)) {
    engine::Debug::LogWarning("Tram " + std::to_string(sel->tramSelectionIndex) + " is not owned; not chosen");
    return;
  }
  // The flow is optional: without it the choice is still stored and spawned, and only its own
  // steps are skipped.
  GamePlay* flow = GamePlay::instance.get();
  if (flow) {
    flow->DestroySelectionTram();
    flow->DotweenForward();
  }
  // TryTramManager reads the same key to avoid offering the tram the player already chose.
  engine::PlayerPrefs::SetInt("TramIndex", sel->tramSelectionIndex);
  sel->LevelTramActive();
  // The screen may have put the level away; the new tram drives on it.
  if (LevelManager::Instance && LevelManager::Instance->_currentLevel)
    LevelManager::Instance->_currentLevel->SetActive(true);
  sel->SpawnPlayerInGP();
  if (CameraFollow::instance) {
    CameraFollow::instance->AssignPlayer();
    if (CameraFollow::instance->FollowCam) CameraFollow::instance->FollowCam->gameObject()->SetActive(true);
  }
  // Back at the main menu: the next drive starts the level.
  if (flow && flow->phase() == GamePlay::Phase::TramSelection) flow->SetPhase(GamePlay::Phase::MainMenu);
}

void TramSelection::Reflect(engine::TypeBuilder<TramSelection>& t) { t.op<&TramSelection::Select>(); }

TL_REGISTER_TYPE(TramSelection)
