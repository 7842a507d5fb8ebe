#include "flow/GamePlay.h"

#include "ads/FallbackAdsManager.h"
#include "flow/GamePlayParts.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/ScreenCapture.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "services/FirebaseManager.h"
#include "tram/CameraFollow.h"

// Hand-overs between the level and the screens around it: the tram selection, the store and the win panel.

using engine::Debug;
using engine::GameObject;
using engine::PlayerPrefs;
using namespace gameplay_parts;

// --- meta screens ---------------------------------------------------------------

void GamePlay::OnTramSelectionBack() {
  auto* fb = Vantoro::Firebase::FirebaseManager::Main.get();
  bool show = false;
  // The ad needs a remote value that was both read and true; a missing service or an unreadable
  // value means no ad.
  if (!fb || !fb->TryGetBool("TramSelectionBackAd", show) || !show) return;
  if (!FallbackAdsManager::Instance) return;
  engine::Ref<GamePlay> self = this;
  FallbackAdsManager::Instance->ShowInterstitial(
      0, true, [self] { if (self) self->LogEvent("Back_MainMenuInterstitial_Showed"); }, nullptr,
      [self] { if (self) self->LogEvent("Back_MainMenuInterstitial_Closed"); },
      [self] { if (self) self->LogEvent("Back_MainMenuInterstitial_Failed"); });
}

void GamePlay::StoreBtn() { DestroyLevelTram(); }

// The level and its trams are only ever hidden here, never destroyed:
// BackBtn, the selection screen and the store bring them back, and a
// destroyed tram or level would leave them holding dead objects.
void GamePlay::DestroyLevelTram() {
  UiManager* ui = Ui();
  // With the selection or store panel showing, the level object is left as it is. With neither,
  // the level and the selection tram are hidden too.
  bool selection = ui && Showing(ui->tramSelectionPanel);
  bool metaScreen = selection || (ui && Showing(ui->StorePanel));
  GameObject* tram = PlayerTram();
  if (tram && tram->activeSelf()) tram->SetActive(false);
  if (metaScreen) {
    // The store alone does not bring the selection tram up; only the selection panel does.
    if (_SelectionTram && selection) _SelectionTram->SetActive(true);
  } else {
    if (_SelectionTram) _SelectionTram->SetActive(false);
    if (LevelManager::Instance && LevelManager::Instance->_currentLevel)
      LevelManager::Instance->_currentLevel->SetActive(false);
  }
  engine::RenderSettings::fog = false;
  // Called in any other phase, this hides the objects but leaves the flow where it stands.
  if (phase_ == Phase::MainMenu) SetPhase(Phase::TramSelection);
}

void GamePlay::BackBtn() {
  DotweenForward();
  if (LevelManager::Instance && LevelManager::Instance->_currentLevel)
    LevelManager::Instance->_currentLevel->SetActive(true);
  DestroySelectionTram();
  if (GameObject* tram = PlayerTram()) tram->SetActive(true);
  // The camera is given its player only after the tram is active again.
  if (CameraFollow::instance) CameraFollow::instance->AssignPlayer();
  engine::RenderSettings::fog = true;
  if (phase_ == Phase::TramSelection) SetPhase(Phase::MainMenu);
}

void GamePlay::DestroySelectionTram() {
  // Unlike the level's own tram, this one is really destroyed. Clearing the field makes a second
  // BackBtn or a later DestroyLevelTram skip it.
  if (_SelectionTram) engine::Object::Destroy(_SelectionTram.get());
  _SelectionTram = nullptr;
}

void GamePlay::DotweenForward() {
  for (auto* t : {storeSlide.get(), tramsBtnSlide.get(), setingsSlide.get()})
    if (t) t->DOPlayForward();
}

void GamePlay::DotweenBackward() {
  for (auto* t : {storeSlide.get(), tramsBtnSlide.get(), setingsSlide.get()})
    if (t) t->DOPlayBackwards();
}

// --- win panel background -------------------------------------------------------

engine::Routine GamePlay::LevelCompleteBGCapture() {
  co_await engine::WaitForEndOfFrame{};
  auto texture = engine::ScreenCapture::CaptureScreenshotAsTexture();
  UiManager* ui = Ui();
  auto* image = ui && ui->LevelComplete ? ui->LevelComplete->GetComponent<engine::Image>() : nullptr;
  if (!texture || !image) co_return;
  // Only the screen shows it: the renderer keeps the one copy.
  texture->Apply(true);
  image->SetSprite(engine::Sprite::Create(texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())),
                                          engine::Vector2{0, 0}));
  image->SetEnabled(true);  // nothing to show until the first capture
}
