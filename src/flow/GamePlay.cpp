#include "flow/GamePlay.h"

#include "ads/FallbackAdsManager.h"
#include "flow/LevelFail.h"
#include "flow/LevelLoader.h"
#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/ScreenCapture.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "services/ConnectionDetector.h"
#include "services/CustomQualitySettings.h"
#include "services/FirebaseManager.h"
#include "tram/CameraFollow.h"
#include "tram/TramColliderRef.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"
#include "world/ObstacleCollision.h"
#include "world/PassengerSystem.h"
#include "world/VfxManager.h"

using engine::Debug;
using engine::GameObject;
using engine::PlayerPrefs;

namespace {
int ShownLevel() { return LevelManager::PlayingLevelNo(); }
std::string N() { return std::to_string(ShownLevel()); }

void SetActive(const engine::Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
bool Showing(const engine::Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (b) b->SetInteractable(on);
}

GameObject* PlayerTram() {
  return TramPlayerManager::Instance ? TramPlayerManager::Instance->MainTramPlayer.get() : nullptr;
}
TramTrackFollower* PlayerFollower() {
  GameObject* tram = PlayerTram();
  return tram ? tram->GetComponent<TramTrackFollower>() : nullptr;
}
UiManager* Ui() { return UiManager::Instance.get(); }
}  // namespace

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

void GamePlay::SetPhase(Phase p) {
  if (phase_ == p) return;
  Debug::Log(std::string("Game flow: ") + PhaseName(phase_) + " -> " + PhaseName(p));
  phase_ = p;
}

bool GamePlay::AcceptsCrash() const { return phase_ == Phase::Play || phase_ == Phase::Paused; }

void GamePlay::Awake() { instance = this; }

void GamePlay::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
  // A crash whose fail is still on its way belongs to this level.
  ObstacleCollision::CancelPendingFail();
}

void GamePlay::Start() {
  engine::Input::SetMultiTouchEnabled(false);
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  engine::Time::timeScale = 1;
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
  if (UiManager* ui = Ui()) SetActive(ui->mainMenu, false);
}

void GamePlay::OnNotShowTryPopup() {
  if (UiManager* ui = Ui()) SetActive(ui->GamePanel, true);
  if (phase_ == Phase::MainMenu || phase_ == Phase::TryTramOffer) SetPhase(Phase::Play);
  LogEvent("level_" + N() + "_start");
}

// --- pause and the follow switch --------------------------------------------

void GamePlay::Pause() {
  // Slow motion after a pedestrian hit would otherwise write the time scale back.
  if (PassengerSystem::Instance) PassengerSystem::Instance->StopSlowMotion();
  engine::Time::timeScale = 0;
  TramFollowEnableDisable(false);
  if (phase_ == Phase::Play) SetPhase(Phase::Paused);
}

void GamePlay::Resume() {
  LogEvent("level_" + N() + "_pause_resume_click");
  if (PassengerSystem::Instance) PassengerSystem::Instance->StopSlowMotion();
  engine::Time::timeScale = 1;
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
    tramEar->SetEnabled(TramEnable);
    cameraEar->SetEnabled(!TramEnable);
  }
}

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
  if (phase_ != Phase::Play) return;
  UiManager* ui = Ui();
  if (ui && ui->pauseBtn && !ui->pauseBtn->interactable) return;  // a station stop: the pause control is off too
  Pause();
  if (ui) SetActive(ui->PausePanel, true);
}

// --- leaving the level ------------------------------------------------------

void GamePlay::Leave() {
  SetPhase(Phase::Leaving);
  ObstacleCollision::CancelPendingFail();
}

void GamePlay::Restart() {
  UiManager* ui = Ui();
  if (ui && Showing(ui->PausePanel))
    LogEvent("level_" + N() + "_pause_restart_click");
  else if (ui && Showing(ui->LevelFailPanel))
    LogEvent("level_" + N() + "_retry_btn_click");
  engine::Time::timeScale = 1;
  Leave();
}

void GamePlay::Home() {
  engine::Time::timeScale = 1;
  if (UiManager* ui = Ui()) SetActive(ui->mainMenu, true);
  Leave();
}

void GamePlay::Next() {
  if (levelCompleteParticles) levelCompleteParticles->Stop();
  if (levelCompleteParticlesSunShine) levelCompleteParticlesSunShine->Stop();
  LogEvent("level_" + std::to_string(PlayerPrefs::GetInt("LevelCompleteFailNo", 0)) + "_winpanel_nextlevel");
  Leave();
}

// --- level skip ---------------------------------------------------------------

void GamePlay::SkipLevel() {
  LogEvent("skip_level_" + N() + "_click");
  if (!FallbackAdsManager::Instance) return Debug::LogWarning("No ads in the scene: the level cannot be skipped");
  // Each callback names the level shown when it runs: after the reward, the next one.
  engine::Ref<GamePlay> self = this;
  FallbackAdsManager::Instance->ShowRewarded(
      -1, true, [self] { if (self) self->LogEvent("SkipLevel" + N() + "_Showed"); },
      [self] { if (self) self->LogEvent("SkipLevel" + N() + "_closed"); },
      [self] { if (self) self->LogEvent("SkipLevel" + N() + "_Failed"); },
      [self] {
        if (!self) return;
        self->SkipLevelAfterWatchVideo();
        self->LogEvent("SkipLevel" + N() + "_Received");
      });
}

void GamePlay::SkipLevelAfterWatchVideo() {
  if (phase_ == Phase::Leaving) return;  // one skip per fail panel
  if (UiManager* ui = Ui()) SetActive(ui->LevelFailPanel, false);
  LevelManager* lm = LevelManager::Instance.get();
  if (lm)
    lm->SetCurrentLevelIndex(lm->CurrentLevelIndex() + 1);
  else
    PlayerPrefs::SetInt("LevelIndex", std::max(1, PlayerPrefs::GetInt("LevelIndex", 1)) + 1);
  PlayerPrefs::SetInt("LevelCompleteFailNo", PlayerPrefs::GetInt("LevelCompleteFailNo", 0) + 1);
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
  if (ui) SetInteractable(ui->pauseBtn, true);
  if (auto* f = tram->GetComponent<TramTrackFollower>()) {
    f->SetEnabled(true);
    f->follow = true;
    f->followSpeed = 10;
    f->Move(1.0);
  }
  if (ui) {
    SetActive(ui->saveMePanel, false);
    SetActive(ui->LevelFailPanel, false);  // the countdown ran out while the ad played
    SetActive(ui->GamePanel, true);
    SetInteractable(ui->lifeBtn1, true);
    SetInteractable(ui->lifeBtn2, true);
  }
  ++revives_;
  SetPhase(Phase::Play);
}

void GamePlay::SaveMeCircle() { SaveCircleOnAnim(); }

void GamePlay::SaveCircleOnAnim() {
  if (phase_ != Phase::SaveMe) return;
  if (UiManager* ui = Ui()) {
    auto* failImage = ui->LevelFailPanel ? ui->LevelFailPanel->GetComponent<engine::Image>() : nullptr;
    auto* saveImage = ui->saveMePanel ? ui->saveMePanel->GetComponent<engine::Image>() : nullptr;
    if (failImage && saveImage) failImage->SetSprite(saveImage->sprite);
    SetActive(ui->saveMePanel, false);
    ui->LevelNo();
    SetActive(ui->LevelFailPanel, true);
    SetInteractable(ui->lifeBtn1, false);
    SetInteractable(ui->lifeBtn2, false);
  }
  SetPhase(Phase::Fail);
}

void GamePlay::WinLoseObjectsDestruction() {
  if (GameObject* tram = PlayerTram()) tram->SetActive(false);
  if (LevelManager::Instance && LevelManager::Instance->_currentLevel)
    LevelManager::Instance->_currentLevel->SetActive(false);
}

// --- meta screens ---------------------------------------------------------------

void GamePlay::OnTramSelectionBack() {
  auto* fb = Vantoro::Firebase::FirebaseManager::Main.get();
  bool show = false;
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
  bool selection = ui && Showing(ui->tramSelectionPanel);
  bool metaScreen = selection || (ui && Showing(ui->StorePanel));
  GameObject* tram = PlayerTram();
  if (tram && tram->activeSelf()) tram->SetActive(false);
  if (metaScreen) {
    if (_SelectionTram && selection) _SelectionTram->SetActive(true);
  } else {
    if (_SelectionTram) _SelectionTram->SetActive(false);
    if (LevelManager::Instance && LevelManager::Instance->_currentLevel)
      LevelManager::Instance->_currentLevel->SetActive(false);
  }
  engine::RenderSettings::fog = false;
  if (phase_ == Phase::MainMenu) SetPhase(Phase::TramSelection);
}

void GamePlay::BackBtn() {
  DotweenForward();
  if (LevelManager::Instance && LevelManager::Instance->_currentLevel)
    LevelManager::Instance->_currentLevel->SetActive(true);
  DestroySelectionTram();
  if (GameObject* tram = PlayerTram()) tram->SetActive(true);
  if (CameraFollow::instance) CameraFollow::instance->AssignPlayer();
  engine::RenderSettings::fog = true;
  if (phase_ == Phase::TramSelection) SetPhase(Phase::MainMenu);
}

void GamePlay::DestroySelectionTram() {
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
  image->SetSprite(engine::Sprite::Create(texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())),
                                          engine::Vector2{0, 0}));
  image->SetEnabled(true);  // nothing to show until the first capture
}

// --- analytics and links ------------------------------------------------------------

void GamePlay::RVD_OnlineOffline_Events() {
  auto* net = Vantoro::Networking::ConnectionDetector::Main.get();
  if (!net || !net->Available()) {
    LogEvent("Game_RVD_Offline_Click");
    return;
  }
  LogEvent("Game_RVD_Online_Click");
  if (IsEventTimerDeactive) return;
  LogEvent("Game_RVD_Online_Unq_Click");
  StartEventTimer();
}

void GamePlay::StartEventTimer() {
  IsEventTimerDeactive = true;
  EventTimer = 0;
  if (eventTimer_) StopCoroutine(eventTimer_);
  eventTimer_ = StartCoroutine(EventTimerWindow());
}

engine::Routine GamePlay::EventTimerWindow() {
  while (EventTimer < EventTimerVal) {
    co_await engine::NextFrame{};
    EventTimer += engine::Time::deltaTime;
  }
  IsEventTimerDeactive = false;
}

void GamePlay::FireBaseEvent(const std::string& eventName) { LogEvent(eventName); }

void GamePlay::PrivacyPolicyLink(const std::string& privacyPolicyURL) {
  platform::device::UrlOpener::OpenURL(privacyPolicyURL);
}

std::string GamePlay::StoreListingUrl() {
  std::string store = engine::Settings::GetString("links.store", "");
  return store + "/store/apps/details?id=" + engine::Application::identifier();
}

void GamePlay::ReteUs() {
  if (engine::Settings::GetString("links.store", "").empty())
    return Debug::LogWarning("No store address in the settings (links.store)");
  platform::device::UrlOpener::OpenURL(StoreListingUrl());
}

void GamePlay::MoreGames() {
  std::string url = engine::Settings::GetString("links.moreGames", "");
  if (url.empty()) return Debug::LogWarning("No more-games address in the settings (links.moreGames)");
  platform::device::UrlOpener::OpenURL(url);
}

void GamePlay::Reflect(engine::TypeBuilder<GamePlay>& t) {
  t.field("_SelectionTram", &GamePlay::_SelectionTram)
      .field("tryTramManager", &GamePlay::tryTramManager)
      .field("_FollowCamera", &GamePlay::_FollowCamera)
      .field("mainCamera", &GamePlay::mainCamera)
      .field("storeSlide", &GamePlay::storeSlide)
      .field("tramsBtnSlide", &GamePlay::tramsBtnSlide)
      .field("setingsSlide", &GamePlay::setingsSlide)
      .field("pauseSlide", &GamePlay::pauseSlide)
      .field("saveMeParticles", &GamePlay::saveMeParticles)
      .field("levelCompleteParticles", &GamePlay::levelCompleteParticles)
      .field("levelCompleteParticlesSunShine", &GamePlay::levelCompleteParticlesSunShine)
      .field("_showCollisionTxt", &GamePlay::_showCollisionTxt)
      .field("EventTimerVal", &GamePlay::EventTimerVal)
      .op("GameStarted", &GamePlay::GameStarted)
      .op("OnNotShowTryPopup", &GamePlay::OnNotShowTryPopup)
      .op("Pause", &GamePlay::Pause)
      .op("Resume", &GamePlay::Resume)
      .op("ResumeTUT", &GamePlay::ResumeTUT)
      .op("TramFollowEnableDisable", &GamePlay::TramFollowEnableDisable)
      .op("Restart", &GamePlay::Restart)
      .op("Home", &GamePlay::Home)
      .op("Next", &GamePlay::Next)
      .op("SkipLevel", &GamePlay::SkipLevel)
      .op("SkipLevelAfterWatchVideo", &GamePlay::SkipLevelAfterWatchVideo)
      .op("SaveMebtn", &GamePlay::SaveMebtn)
      .op("SaveMeAfterWatchVideo", &GamePlay::SaveMeAfterWatchVideo)
      .op("SaveMeCircle", &GamePlay::SaveMeCircle)
      .op("SaveCircleOnAnim", &GamePlay::SaveCircleOnAnim)
      .op("WinLoseObjectsDestruction", &GamePlay::WinLoseObjectsDestruction)
      .op("OnTramSelectionBack", &GamePlay::OnTramSelectionBack)
      .op("StoreBtn", &GamePlay::StoreBtn)
      .op("DestroyLevelTram", &GamePlay::DestroyLevelTram)
      .op("BackBtn", &GamePlay::BackBtn)
      .op("DestroySelectionTram", &GamePlay::DestroySelectionTram)
      .op("DotweenForward", &GamePlay::DotweenForward)
      .op("DotweenBackward", &GamePlay::DotweenBackward)
      .op("RVD_OnlineOffline_Events", &GamePlay::RVD_OnlineOffline_Events)
      .op("StartEventTimer", &GamePlay::StartEventTimer)
      .op("FireBaseEvent", &GamePlay::FireBaseEvent)
      .op("PrivacyPolicyLink", &GamePlay::PrivacyPolicyLink)
      .op("ReteUs", &GamePlay::ReteUs)
      .op("MoreGames", &GamePlay::MoreGames);
}
