#include "flow/GamePlay.h"

#include "flow/GamePlayParts.h"
#include "flow/LevelFail.h"
#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/input/Input.h"
#include "services/CustomQualitySettings.h"
#include "services/FirebaseManager.h"
#include "services/TimeScaleOwner.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"
#include "world/ObstacleCollision.h"
#include "world/PassengerSystem.h"

// The game screen's phases: the main menu, play, pause, and leaving the level.

using engine::Debug;
using engine::GameObject;
using engine::PlayerPrefs;

using namespace gameplay_parts;

// There is no default case, so a compiler that checks switches over enums can point out a phase
// added without a name. A value outside the enum gives "?".
const char* GamePlay::PhaseName(Phase p) {
  switch (p) {
    case Phase::MainMenu: return "main menu";
    case Phase::TryTramOffer: return "try-tram offer";
    case Phase::Play: return "play";
    case Phase::Paused: return "paused";
    case Phase::SaveMe: return "save-me";
    case Phase::Fail: return "fail";
    case Phase::Win: return "win";
    case Phase::TramSelection: return "tram selection";
    case Phase::Leaving: return "leaving";
  }
  return "?";
}

void GamePlay::LogEvent(const std::string& name) {
  if (auto* fb = Vantoro::Firebase::FirebaseManager::Main.get())
    fb->LogEvent(name, this);
  else
    Debug::LogWarning("Analytics is not running; event " + name + " not logged");
}

// Does not judge whether a change is allowed; callers test phase_ first where it matters. Setting
// the current phase again does nothing and logs nothing.
void GamePlay::SetPhase(Phase p) {
  if (phase_ == p) return;
  Debug::Log(std::string("Game flow: ") + PhaseName(phase_) + " -> " + PhaseName(p));
  phase_ = p;
}

// A crash still counts while paused. In the other phases, save-me, fail and leaving among them,
// the answer is no.
bool GamePlay::AcceptsCrash() const { return phase_ == Phase::Play || phase_ == Phase::Paused; }

void GamePlay::Awake() { instance = this; }

void GamePlay::OnDestroy() {
  // The next scene's GamePlay may already have registered itself, and its entry must stay.
  if (instance.get() == this) instance = nullptr;
  // A crash whose fail is still on its way belongs to this level.
  ObstacleCollision::CancelPendingFail();
}

void GamePlay::Start() {
  engine::Input::SetMultiTouchEnabled(false);
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  // A new level runs at normal speed unless an ad or a form still covers it.
  TimeScaleOwner::Release(TimeScaleRequester::Pause);
  TimeScaleOwner::Release(TimeScaleRequester::SlowMotion);
  TramSpawnDelay = false;
  DotweenForward();
}

// --- main menu to play -----------------------------------------------------

void GamePlay::GameStarted() {
  DotweenBackward();
  if (UiManager* ui = Ui()) {
    SetActive(ui->dummyPanel, false);
    SetActive(ui->tapToPlay, false);
    SetActive(ui->tramSelectionPanel, false);
    SetActive(ui->levelProgressMainMenu, false);
    SetActive(ui->menuCoins, false);
  }
  if (pauseSlide) pauseSlide->DOPlayForward();
  StartCoroutine(HideMainMenu());
  // The offer comes once per scene: a tram granted by it sends its own first drive.
  if (LevelManager::CanShowTryTramPopUp(ShownLevel()) && tryTramManager && !tryOfferOpened_) {
    tryOfferOpened_ = true;
    SetPhase(Phase::TryTramOffer);
    tryTramManager->SendMessage("OnOffOthers");
    DotweenBackward();
    TramFollowEnableDisable(false);
    tryTramManager->SendMessage("InitTramOnPopUp");
  } else {
    OnNotShowTryPopup();
  }
  if (TramSpawnDelay) {
    if (LevelFail::instance) StartCoroutine(LevelFail::instance->HideSaveMeParticlesAfterWatchVideo());
    TramSpawnDelay = false;
  }
  if (!IsIntersitalTimerStart) {
    if (CustomQualitySettings::instance)
      CustomQualitySettings::instance->StartIntersitialTimer();
    else
      Debug::LogWarning("No session services: the interstitial gap timer is not started");
    IsIntersitalTimerStart = true;
  }
}

engine::Routine GamePlay::HideMainMenu() {
  co_await engine::WaitForSeconds(0.8f);
  // The UI is looked up after the wait, not before it, because it may have gone in the meantime.
  if (UiManager* ui = Ui()) SetActive(ui->mainMenu, false);
}

void GamePlay::OnNotShowTryPopup() {
  if (UiManager* ui = Ui()) SetActive(ui->GamePanel, true);
  // Play begins only from the menu or the offer, so a late call cannot pull the game out of
  // another phase such as fail or win.
  if (phase_ == Phase::MainMenu || phase_ == Phase::TryTramOffer) SetPhase(Phase::Play);
  LogEvent("level_" + N() + "_start");
}

// --- pause and the follow switch --------------------------------------------

void GamePlay::Pause() {
  // Slow motion after a pedestrian hit would otherwise write the time scale back.
  if (PassengerSystem::Instance) PassengerSystem::Instance->StopSlowMotion();
  TimeScaleOwner::Request(TimeScaleRequester::Pause, 0);
  TramFollowEnableDisable(false);
  if (phase_ == Phase::Play) SetPhase(Phase::Paused);
}

void GamePlay::Resume() {
  LogEvent("level_" + N() + "_pause_resume_click");
  if (PassengerSystem::Instance) PassengerSystem::Instance->StopSlowMotion();
  TimeScaleOwner::Release(TimeScaleRequester::Pause);
  TramFollowEnableDisable(true);
  if (phase_ == Phase::Paused) SetPhase(Phase::Play);
}

void GamePlay::TramFollowEnableDisable(bool TramEnable) {
  Debug::Log(std::string("Check Audio listener ") + (TramEnable ? "True" : "False"));
  GameObject* tram = PlayerTram();
  if (auto* f = tram ? tram->GetComponent<TramTrackFollower>() : nullptr) f->follow = TramEnable;
  auto* tramEar = tram ? tram->GetComponentInChildren<engine::AudioListener>(true) : nullptr;
  auto* cameraEar = mainCamera ? mainCamera->GetComponent<engine::AudioListener>() : nullptr;
  // Exactly one of the two listens.
  if (tramEar && cameraEar) {
    // Both listeners have to be found before either is switched; with one missing, both stay as
    // they are, so the scene is not left silent by a half-made change.
    tramEar->SetEnabled(TramEnable);
    cameraEar->SetEnabled(!TramEnable);
  }
}

// Ends the instruction stop only: unlike Resume, it leaves the time scale and the phase alone and
// logs nothing. The spline is enabled before the follower is told to move along it.
void GamePlay::ResumeTUT() {
  if (UiManager* ui = Ui()) SetActive(ui->InstructionPanel, false);
  if (TramTrackFollower* f = PlayerFollower()) {
    if (f->spline) f->spline->SetEnabled(true);
    f->follow = true;
  }
}

void GamePlay::OnApplicationFocus(bool focused) {
  if (!focused) PauseOnFocusLoss();
}

void GamePlay::OnApplicationPause(bool paused) {
  if (paused) PauseOnFocusLoss();
}

// The app stops when it is left, as the pause control does, and waits for the
// player's resume.
void GamePlay::PauseOnFocusLoss() {
  // Losing focus and being paused by the system can both report the same departure. The first call
  // leaves the Play phase, so the second stops here.
  if (phase_ != Phase::Play) return;
  UiManager* ui = Ui();
  if (ui && ui->pauseBtn && !ui->pauseBtn->interactable) return;  // a station stop: the pause control is off too
  Pause();
  if (ui) SetActive(ui->PausePanel, true);
}

// --- leaving the level ------------------------------------------------------

void GamePlay::Leave() {
  // The new phase makes AcceptsCrash refuse further crashes, and the cancel below removes a fail
  // already on its way. Both are needed, or a fail could still arrive while the level is being
  // left.
  SetPhase(Phase::Leaving);
  ObstacleCollision::CancelPendingFail();
}

void GamePlay::Restart() {
  UiManager* ui = Ui();
  if (ui && Showing(ui->PausePanel))
    LogEvent("level_" + N() + "_pause_restart_click");
  else if (ui && Showing(ui->LevelFailPanel))
    LogEvent("level_" + N() + "_retry_btn_click");
  TimeScaleOwner::Release(TimeScaleRequester::Pause);
  Leave();
}

void GamePlay::Home() {
  TimeScaleOwner::Release(TimeScaleRequester::Pause);
  if (UiManager* ui = Ui()) SetActive(ui->mainMenu, true);
  Leave();
}

void GamePlay::Next() {
  if (levelCompleteParticles) levelCompleteParticles->Stop();
  if (levelCompleteParticlesSunShine) levelCompleteParticlesSunShine->Stop();
  // Uses the same stored number as the double-reward events in StoreManager, so the events of one
  // win panel agree on the level.
  LogEvent("level_" + std::to_string(PlayerPrefs::GetInt("LevelCompleteFailNo", 0)) + "_winpanel_nextlevel");
  Leave();
}

void GamePlay::Reflect(engine::TypeBuilder<GamePlay>& t) {
  t.field<&GamePlay::_SelectionTram>()
      .field<&GamePlay::tryTramManager>()
      .field<&GamePlay::_FollowCamera>()
      .field<&GamePlay::mainCamera>()
      .field<&GamePlay::storeSlide>()
      .field<&GamePlay::tramsBtnSlide>()
      .field<&GamePlay::setingsSlide>()
      .field<&GamePlay::pauseSlide>()
      .field<&GamePlay::saveMeParticles>()
      .field<&GamePlay::levelCompleteParticles>()
      .field<&GamePlay::levelCompleteParticlesSunShine>()
      .field<&GamePlay::_showCollisionTxt>()
      .field<&GamePlay::EventTimerVal>()
      .op<&GamePlay::GameStarted>()
      .op<&GamePlay::OnNotShowTryPopup>()
      .op<&GamePlay::Pause>()
      .op<&GamePlay::Resume>()
      .op<&GamePlay::ResumeTUT>()
      .op<&GamePlay::TramFollowEnableDisable>()
      .op<&GamePlay::Restart>()
      .op<&GamePlay::Home>()
      .op<&GamePlay::Next>()
      .op<&GamePlay::SkipLevel>()
      .op<&GamePlay::SkipLevelAfterWatchVideo>()
      .op<&GamePlay::SaveMebtn>()
      .op<&GamePlay::SaveMeAfterWatchVideo>()
      .op<&GamePlay::SaveMeCircle>()
      .op<&GamePlay::SaveCircleOnAnim>()
      .op<&GamePlay::WinLoseObjectsDestruction>()
      .op<&GamePlay::OnTramSelectionBack>()
      .op<&GamePlay::StoreBtn>()
      .op<&GamePlay::DestroyLevelTram>()
      .op<&GamePlay::BackBtn>()
      .op<&GamePlay::DestroySelectionTram>()
      .op<&GamePlay::DotweenForward>()
      .op<&GamePlay::DotweenBackward>()
      .op<&GamePlay::RVD_OnlineOffline_Events>()
      .op<&GamePlay::StartEventTimer>()
      .op<&GamePlay::FireBaseEvent>()
      .op<&GamePlay::PrivacyPolicyLink>()
      .op<&GamePlay::ReteUs>()
      .op<&GamePlay::MoreGames>();
}

TL_REGISTER_TYPE(GamePlay)
