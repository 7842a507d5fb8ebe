#pragma once
#include <string>

#include "ads/UniqueClickWindow.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/anim/ParticleSystem.h"
#include "platform/engine/core/WorldLocal.h"
#include "platform/tween/TweenAnimation.h"

// The game scene's flow: from the main menu to play at the tram's first
// drive, pause and resume, restart, home and next, the level skip and the
// save-me revive paid for by rewarded ads, the tram hand-over with the meta
// screens, the win panel's background and the store and privacy links.
// Sits on "Game Manager", to which the tram sends "GameStarted".
class GamePlay : public engine::Component, public ads::UniqueClickWindow {
 public:
  // Where the scene stands, as the flow sees it.
  enum class Phase { MainMenu, TryTramOffer, Play, Paused, SaveMe, Fail, Win, TramSelection, Leaving };
  static const char* PhaseName(Phase p);

  static inline engine::WorldRef<GamePlay> instance;

  GamePlay() : UniqueClickWindow(FirstFrame::NotCounted) {}

  engine::Ref<engine::GameObject> _SelectionTram;
  // The try-tram offer's object; its operations are called by name.
  engine::Ref<engine::GameObject> tryTramManager;
  engine::Ref<engine::GameObject> _FollowCamera;
  engine::Ref<engine::GameObject> mainCamera;
  engine::Ref<platform::tween::TweenAnimation> storeSlide, tramsBtnSlide, setingsSlide;
  engine::Ref<platform::tween::TweenAnimation> pauseSlide;
  engine::Ref<engine::ParticleSystem> saveMeParticles;
  engine::Ref<engine::ParticleSystem> levelCompleteParticles, levelCompleteParticlesSunShine;
  engine::Ref<engine::GameObject> _showCollisionTxt;
  bool TramSpawnDelay = false;
  // The interstitial gap timer was started in this game.
  static inline engine::WorldLocal<bool> IsIntersitalTimerStart{false};

  void GameStarted();
  void OnNotShowTryPopup();
  void Pause();
  void Resume();
  void ResumeTUT();
  void TramFollowEnableDisable(bool TramEnable);
  void Restart();
  void Home();
  void Next();
  void SkipLevel();
  void SkipLevelAfterWatchVideo();
  void SaveMebtn();
  void SaveMeAfterWatchVideo();
  void SaveMeCircle();
  void SaveCircleOnAnim();
  void WinLoseObjectsDestruction();
  void OnTramSelectionBack();
  void StoreBtn();
  void DestroyLevelTram();
  void BackBtn();
  void DestroySelectionTram();
  void DotweenForward();
  void DotweenBackward();
  engine::Routine LevelCompleteBGCapture();
  void RVD_OnlineOffline_Events();
  void StartEventTimer();
  void FireBaseEvent(const std::string& eventName);
  void PrivacyPolicyLink(const std::string& privacyPolicyURL);
  void ReteUs();
  void MoreGames();

  // The game's own store listing: the store's app-details page for this app.
  static std::string StoreListingUrl();

  Phase phase() const { return phase_; }
  // Win and fail move the flow on (LevelWin, LevelFail).
  void SetPhase(Phase p);
  // A crash may still become a revive offer: the level is being played and
  // not yet won, failed or left.
  bool AcceptsCrash() const;
  // Revives granted in this scene.
  int revives() const { return revives_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  static void Reflect(engine::TypeBuilder<GamePlay>& t);

 private:
  engine::Routine HideMainMenu();
  void LogEvent(const std::string& name);
  // Leaving the level for another load of the scene: nothing of it may
  // still reach the next one.
  void Leave();
  void PauseOnFocusLoss();
  Phase phase_ = Phase::MainMenu;
  bool tryOfferOpened_ = false;
  int revives_ = 0;
};
