#include <gtest/gtest.h>

#include <algorithm>

#include "flow/ChanceGamePlay.h"
#include "flow/GamePlay.h"
#include "flow/LevelFail.h"
#include "flow/LevelLoader.h"
#include "flow/LevelManager.h"
#include "flow/LevelProgressBar.h"
#include "flow/LevelWin.h"
#include "flow/UiManager.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/render/RenderSettings.h"
#include "services/CustomQualitySettings.h"
#include "services/FirebaseManager.h"
#include "services/GameEventsManager.h"
#include "flow/ScreensFixture.h"
#include "support/GameFixture.h"
#include "tram/TramColliderRef.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"
#include "world/ObstacleCollision.h"
#include "world/PassengerSystem.h"
#include "services/TimeScaleOwner.h"
#include "world/VfxManager.h"

using namespace engine;
using Phase = GamePlay::Phase;
using Vantoro::BroadcastSystem::GameEventsManager;
using Vantoro::Firebase::FirebaseManager;

namespace {

// The game scene as the player meets it, with the analytics events it logs.
class GameFlowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    FirebaseManager::SetEventObserver([this](const std::string& e) { events.push_back(e); });
    // The analytics gateway of the loading scene, kept across loads; it is
    // not started, so events queue in it and reach the observer.
    GameObject* fb = GameObject::Create("FirebaseManager");
    fb->SetActive(false);
    Object::DontDestroyOnLoad(fb);
    FirebaseManager::Main = fb->AddComponent<FirebaseManager>();
    Load();
  }
  void TearDown() override {
    InputFeed::ReleaseKey(KeyCode::Space);
    FirebaseManager::SetEventObserver(nullptr);
    GameTest::TearDown();
  }
  // Loads the game scene and runs its first frames.
  void Load() {
    LoadScene(1);
    ui = UiManager::Instance.get();
    flow = GamePlay::instance.get();
    ASSERT_TRUE(ui && flow);
    Frames(1);
  }
  GameObject* Tram() { return TramPlayerManager::Instance->MainTramPlayer.get(); }
  TramTrackFollower* Follower() { return Tram()->GetComponent<TramTrackFollower>(); }
  // The player holds the throttle for `seconds`.
  void Drive(double seconds) {
    InputFeed::PressKey(KeyCode::Space);
    Seconds(seconds);
    InputFeed::ReleaseKey(KeyCode::Space);
    Frames(1);
  }
  // A car crashes into the tram: the hit closes the tram to further hits
  // and raises the fail 2 s of real time later.
  void Crash() {
    if (!crashCar) {
      GameObject* car = GameObject::Create("Crash Car");
      crashCar = car->AddComponent<ObstacleCollision>();
      crashCar->_Obstacle = ObstacleType::Car;
    }
    crashCar->OnObstacleCollision(ObstacleCollision::COL_FRONT, Tram()->transform());
  }
  // From play to the save-me panel: the crash, its delayed fail, the offer.
  void CrashToSaveMe() {
    Crash();
    Seconds(2.6);
    ASSERT_EQ(flow->phase(), Phase::SaveMe);
  }
  bool Logged(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
  int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
  void Shown(int level) { PlayerPrefs::SetInt("LevelCompleteFailNo", level - 1); }

  UiManager* ui = nullptr;
  GamePlay* flow = nullptr;
  Ref<ObstacleCollision> crashCar;
  std::vector<std::string> events;
};

TEST_F(GameFlowTest, FirstDriveLeavesTheMenuAndPauseStopsScaledTime) {
  EXPECT_EQ(flow->phase(), Phase::MainMenu);
  EXPECT_TRUE(ui->mainMenu->activeSelf());
  Drive(0.1);
  EXPECT_EQ(flow->phase(), Phase::Play);
  EXPECT_TRUE(ui->GamePanel->activeSelf());
  EXPECT_TRUE(Logged("level_1_start"));
  EXPECT_TRUE(ui->mainMenu->activeSelf()) << "the menu slides away for 0.8 s of game time";
  // Its top bar goes at once: the game's own coins, progress and pause take that place.
  ASSERT_TRUE(ui->menuCoins && ui->levelProgressMainMenu);
  EXPECT_FALSE(ui->menuCoins->activeSelf());
  EXPECT_FALSE(ui->levelProgressMainMenu->activeSelf());
  Seconds(0.8);
  EXPECT_FALSE(ui->mainMenu->activeSelf());

  flow->StartEventTimer();
  Seconds(1);
  float window = flow->EventTimer;
  flow->Pause();
  EXPECT_EQ(flow->phase(), Phase::Paused);
  EXPECT_EQ(Time::timeScale, 0.f);
  EXPECT_FALSE(Follower()->follow);
  Seconds(5);
  EXPECT_FLOAT_EQ(flow->EventTimer, window) << "scaled routines stand still while paused";
  EXPECT_TRUE(flow->IsEventTimerDeactive);
  flow->Resume();
  EXPECT_EQ(flow->phase(), Phase::Play);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_TRUE(Follower()->follow);
  EXPECT_TRUE(Logged("level_1_pause_resume_click"));
  Seconds(2.1);
  EXPECT_FALSE(flow->IsEventTimerDeactive);
}

TEST_F(GameFlowTest, KeysDriveAgainAfterAControlWasClicked) {
  Drive(0.5);
  // The shield button stays on screen, and selected, after its click.
  ASSERT_TRUE(ui->SheildButton && ui->SheildButton->gameObject()->activeInHierarchy());
  // The selection is set directly, leaving the state a click would leave. A selected control takes
  // part in key input, so Space could go to the button instead of the throttle.
  EventSystem::current()->SetSelectedGameObject(ui->SheildButton->gameObject());
  double before = Follower()->GetDistance();
  Drive(1);
  EXPECT_GT(Follower()->GetDistance() - before, 1.0) << "Space still drives";
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), ui->SheildButton->gameObject());
}

TEST_F(GameFlowTest, RestartLogsByThePanelShowingAndAlwaysRunsTimeAgain) {
  struct Case {
    const char* panel;
    const char* event;
  };
  for (Case c : {Case{"pause", "level_1_pause_restart_click"}, Case{"fail", "level_1_retry_btn_click"},
                 Case{"none", nullptr}}) {
    events.clear();
    // Both panels are set in each round, so one at most is active and it alone decides which event
    // is logged.
    ui->PausePanel->SetActive(std::string(c.panel) == "pause");
    ui->LevelFailPanel->SetActive(std::string(c.panel) == "fail");
    // Restart may be pressed while the pause holds time at 0; if it stayed there, the reloaded
    // scene would stand still.
    Time::timeScale = 0;
    flow->Restart();
    EXPECT_EQ(Time::timeScale, 1.f) << c.panel;
    if (c.event)
      EXPECT_EQ(events, (std::vector<std::string>{c.event})) << c.panel;
    else
      EXPECT_TRUE(events.empty()) << c.panel;
    // The scene is not loaded again between rounds, so the second and third restart are called in
    // the Leaving phase and must still log by the panel.
    EXPECT_EQ(flow->phase(), Phase::Leaving);
  }
}

TEST_F(GameFlowTest, ACrashFlashesTheScreenWhiteForAMoment) {
  GameObject* flash = nullptr;
  for (auto* t : FindObjectsOfType<Transform>(true))
    if (t->gameObject()->name == "Crash Flash") flash = t->gameObject();
  ASSERT_TRUE(flash);
  EXPECT_FALSE(flash->activeSelf());
  Drive(0.5);
  Crash();
  Frames(2);
  ASSERT_TRUE(flash->activeInHierarchy());
  EXPECT_GT(flash->GetComponent<Image>()->color.a, 0.5f) << "white over the level at the hit";
  Seconds(0.6);
  EXPECT_FALSE(flash->activeSelf()) << "and gone within half a second";
}

TEST_F(GameFlowTest, ThePowerUpButtonsShowWhileTheirPowerUpIsOnAndTheShieldsTimeRunningOut) {
  auto find = [](const std::string& name) -> GameObject* {
    for (auto* t : FindObjectsOfType<Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  };
  Drive(0.5);
  Image* shieldRing = find("Shield Button Timer") ? find("Shield Button Timer")->GetComponent<Image>() : nullptr;
  Image* magnetRing = find("Magnet Button Timer") ? find("Magnet Button Timer")->GetComponent<Image>() : nullptr;
  ASSERT_TRUE(shieldRing && magnetRing);
  EXPECT_FALSE(shieldRing->enabled());
  EXPECT_FALSE(magnetRing->enabled());

  ui->ShieldOn();
  ui->MagnetOn();
  Frames(3);
  EXPECT_TRUE(shieldRing->enabled());
  EXPECT_GT(shieldRing->fillAmount(), 0.95f);
  EXPECT_TRUE(magnetRing->enabled());
  EXPECT_EQ(magnetRing->fillAmount(), 1.f) << "the magnet pulls to the end of the level";
  Seconds(2.5);
  EXPECT_NEAR(shieldRing->fillAmount(), 0.5f, 0.03f) << "half of the shield's 5 s left";
  // In its last second the bubble blinks.
  Seconds(1.6);
  GameObject* bubble = find("Bubble");
  ASSERT_TRUE(bubble);
  int flips = 0;
  bool was = bubble->activeSelf();
  for (int f = 0; f < 50; ++f) {
    Frames(1);
    if (GameObject* b = find("Bubble"); b && b->activeSelf() != was) {
      ++flips;
      was = b->activeSelf();
    }
  }
  EXPECT_GE(flips, 4);
  Seconds(0.6);
  EXPECT_FALSE(shieldRing->enabled()) << "gone with the shield";
  EXPECT_TRUE(magnetRing->enabled());
}

TEST_F(GameFlowTest, CrashOffersSaveMeAndTheCountdownEndLeadsToTheFailPanel) {
  Drive(0.5);
  CrashToSaveMe();
  EXPECT_TRUE(ui->saveMePanel->activeSelf());
  EXPECT_FALSE(ui->GamePanel->activeSelf());
  EXPECT_FALSE(ui->pauseBtn->interactable);

  // The countdown's end event.
  ui->saveMePanel->AddComponent<ChanceGamePlay>()->LevelFailedCheck();
  EXPECT_EQ(flow->phase(), Phase::Fail);
  EXPECT_FALSE(ui->saveMePanel->activeSelf());
  EXPECT_TRUE(ui->LevelFailPanel->activeSelf());
  EXPECT_FALSE(ui->lifeBtn1->interactable);
  EXPECT_FALSE(ui->lifeBtn2->interactable);
  EXPECT_EQ(ui->levelFailNo->text, "LEVEL 1");

  // Another fail arriving now (a car touching the stopped tram) opens nothing.
  GameEventsManager::Trigger("OnLevelFail");
  // Gives a delayed offer time to open, so the checks below also cover one that would come late.
  // The crash count stays at the one real crash.
  Seconds(1);
  EXPECT_FALSE(ui->saveMePanel->activeSelf());
  EXPECT_TRUE(ui->LevelFailPanel->activeSelf());
  EXPECT_EQ(LevelFail::instance->crashes(), 1);
}

TEST_F(GameFlowTest, TheSaveMeCountdownRunsOnGameTime) {
  Drive(0.5);
  CrashToSaveMe();
  // At scale 1 the steps add up to 3 + 1.7 = 4.7 s, still under five, and the last 0.4 s make 5.1.
  // The ten seconds at scale 0 in between must add nothing.
  Seconds(3);
  Time::timeScale = 0;  // a rewarded ad covers the game
  Seconds(10);
  EXPECT_EQ(flow->phase(), Phase::SaveMe) << "the countdown holds while game time stands";
  Time::timeScale = 1;
  Seconds(1.7);
  EXPECT_EQ(flow->phase(), Phase::SaveMe);
  Seconds(0.4);
  EXPECT_EQ(flow->phase(), Phase::Fail) << "five seconds of game time in all";
  EXPECT_TRUE(ui->LevelFailPanel->activeSelf());
}

TEST_F(GameFlowTest, ReviveMovesTheTramOnWithCollisionsOffUntilTheShieldEndsTwiceInALevel) {
  if (!VfxManager::instance) GameObject::Create("VfxManager")->AddComponent<VfxManager>();
  Drive(0.5);
  auto* colliders = Tram()->GetComponent<TramColliderRef>();
  ASSERT_TRUE(colliders && !colliders->colliders.empty());
  // The second round crashes the revived tram. That works because the first revive opened it to
  // hits again; with hits still closed, no offer would come and CrashToSaveMe would fail.
  for (int revive = 1; revive <= 2; ++revive) {
    CrashToSaveMe();
    EXPECT_TRUE(ObstacleCollision::HitsClosed());
    // Read after the crash and just before the revive, so the difference is the revive's own step
    // of one unit forward and no driving is mixed in.
    double before = Follower()->GetDistance();
    flow->SaveMeAfterWatchVideo();
    EXPECT_NEAR(Follower()->GetDistance() - before, 1.0, 1e-6) << "revive " << revive;
    EXPECT_EQ(flow->phase(), Phase::Play);
    EXPECT_FALSE(ui->saveMePanel->activeSelf());
    EXPECT_TRUE(ui->GamePanel->activeSelf());
    EXPECT_TRUE(ui->pauseBtn->interactable);
    EXPECT_FLOAT_EQ(Follower()->followSpeed, 10.f);
    // Two separate guards are at work: the hit gate opens at once with the revive, while the
    // tram's colliders stay off until the shield ends.
    EXPECT_FALSE(ObstacleCollision::HitsClosed()) << "the tram can be hit again";
    for (auto& c : colliders->colliders) EXPECT_FALSE(c->enabled()) << "revive " << revive;
    // The two steps bracket the end of the shield: colliders are still off at 4.8 s and back on by
    // 5.2 s.
    Seconds(4.8);
    for (auto& c : colliders->colliders) EXPECT_FALSE(c->enabled()) << "still under the shield";
    Seconds(0.4);
    for (auto& c : colliders->colliders) EXPECT_TRUE(c->enabled()) << "the shield has ended";
  }
  EXPECT_EQ(flow->revives(), 2);
  EXPECT_EQ(LevelFail::instance->crashes(), 2);
}

TEST_F(GameFlowTest, WinAdvancesTheProgressOnceAndShowsThePanelASecondLater) {
  struct Case {
    int shown;
    bool bonus;
  };
  // Shown level 7 is a normal turn and 4 is a bonus turn. Both move "LevelIndex" on, but only the
  // bonus turn moves "BonusLevelIndex", from 1 to 2.
  for (Case c : {Case{7, false}, Case{4, true}}) {
    PlayerPrefs::SetInt("LevelIndex", c.shown);
    PlayerPrefs::SetInt("BonusLevelIndex", 1);
    Shown(c.shown);
    Load();
    ASSERT_EQ(LevelManager::Instance->_isLevelBonus, c.bonus);
    Drive(0.5);
    auto* background = ui->LevelComplete->GetComponent<Image>();
    ASSERT_TRUE(background);
    // Holding the shared pointer keeps the old sprite alive, so a new one cannot land at the same
    // address and pass for it.
    std::shared_ptr<Sprite> before = background->sprite;
    GameEventsManager::Trigger("OnLevelComplete");
    GameEventsManager::Trigger("OnLevelComplete");  // a second drop-off cue
    EXPECT_EQ(flow->phase(), Phase::Win);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex", 0), c.shown + 1) << c.shown;
    // Shown stored one less than the level, so the win moves the count from 6 to 7 in the first
    // case. Two cues must still give one step.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelCompleteFailNo", 0), c.shown) << c.shown;
    EXPECT_EQ(PlayerPrefs::GetInt("BonusLevelIndex", 0), c.bonus ? 2 : 1) << c.shown;
    EXPECT_FALSE(ui->pauseBtn->interactable);
    // Brackets the delay of the panel: closed at 0.9 s, open by 1.1 s.
    Seconds(0.9);
    EXPECT_FALSE(ui->LevelComplete->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(ui->LevelComplete->activeSelf());
    EXPECT_FALSE(ui->GamePanel->activeSelf());
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(ui->levelcompleteNo->gameObject()->activeSelf(), !c.bonus);
    ASSERT_TRUE(background->sprite);
    EXPECT_NE(background->sprite, before) << "the last game frame is the panel's background";
    EXPECT_EQ(ui->levelcompleteNo->text, "LEVEL " + std::to_string(c.shown));
    // The win panel keeps the number of the level just won, while the fail label already follows
    // the count that has moved on: 7 and 8 in the first case.
    EXPECT_EQ(ui->levelFailNo->text, "LEVEL " + std::to_string(c.shown + 1));

    // A crash raised before the win cannot fail the won level.
    GameEventsManager::Trigger("OnLevelFail");
    Seconds(1);
    EXPECT_FALSE(ui->saveMePanel->activeSelf());
    events.clear();
    flow->Next();
    // The event carries the level that was won, although the saved progress is one ahead by now.
    EXPECT_EQ(events, (std::vector<std::string>{"level_" + std::to_string(c.shown) + "_winpanel_nextlevel"}));
  }
}

TEST_F(GameFlowTest, SkipAdvancesTheLevelAndTheShownNumberAndABonusComesBackAtTheNextTurn) {
  PlayerPrefs::SetInt("LevelIndex", 6);
  Shown(6);
  Load();
  Drive(0.5);
  CrashToSaveMe();
  flow->SaveCircleOnAnim();
  events.clear();
  flow->SkipLevel();
  EXPECT_EQ(events.front(), "skip_level_6_click");
  // Calls the reward step directly, with no ad in between; the test below goes through the ad's
  // callbacks.
  flow->SkipLevelAfterWatchVideo();
  flow->SkipLevelAfterWatchVideo();  // a second reward on the same panel skips nothing more
  // One step from 6, not two, and the finished count goes from 5 to 6 in the same way.
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex", 0), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelCompleteFailNo", 0), 6);
  EXPECT_FALSE(ui->LevelFailPanel->activeSelf());

  // Skipping the bonus turn at shown level 4 leaves the bonus index alone.
  PlayerPrefs::SetInt("LevelIndex", 4);
  Shown(4);
  Load();
  ASSERT_TRUE(LevelManager::Instance->_isLevelBonus);
  Drive(0.5);
  CrashToSaveMe();
  flow->SaveCircleOnAnim();
  flow->SkipLevelAfterWatchVideo();
  Seconds(1);  // the scene reloads behind the loading screen
  EXPECT_EQ(PlayerPrefs::GetInt("LevelCompleteFailNo", 0), 4);
  EXPECT_EQ(LevelManager::Instance->CurrentBonusLevelIndex(), 1);
  // Nine is the next bonus turn after four. The skip left the bonus index at 1, so the bonus level
  // that was skipped is built again here.
  Shown(9);
  Load();
  ASSERT_TRUE(LevelManager::Instance->_currentLevel);
  EXPECT_EQ(LevelManager::Instance->_currentLevel->name, "BLevel 1(Clone)");
}

TEST_F(GameFlowTest, SkipAndReviveArePaidOnlyByTheRewardOfTheirAd) {
  PlayerPrefs::SetInt("LevelIndex", 6);
  Shown(6);
  Load();
  auto* ads = GameObject::Create("Scripted Ads")->AddComponent<ScriptedAds>();
  // Has to follow Load, as it replaces the manager that the scene brings. From here on an ad
  // request is recorded in the list, and the test decides which of its callbacks run.
  FallbackAdsManager::Instance = ads;  // takes over from the scene's own
  Drive(0.5);
  CrashToSaveMe();

  // A revive whose ad fails or is closed early changes nothing.
  flow->SaveMebtn();
  ASSERT_EQ(ads->rewarded.size(), 1u);
  // Failing and closing both run without a reward, so the offer must stay open and the button must
  // work again.
  ScriptedAds::Run(ads->rewarded[0].fail);
  ScriptedAds::Run(ads->rewarded[0].close);
  EXPECT_EQ(flow->phase(), Phase::SaveMe);
  EXPECT_TRUE(ui->saveMePanel->activeSelf());
  flow->SaveMebtn();
  ScriptedAds::Run(ads->rewarded[1].open);
  ScriptedAds::Run(ads->rewarded[1].reward);
  // The close comes after the reward, as when an ad is watched to its end, and must not undo the
  // revive.
  ScriptedAds::Run(ads->rewarded[1].close);
  EXPECT_EQ(flow->phase(), Phase::Play);
  // Two presses give two clicks and two closes. The failed ad adds the one "Failed", the watched
  // one the single "Showed" and "Received".
  EXPECT_EQ(Count("save_me_click"), 2);
  for (const char* e : {"save_me_Failed", "save_me_Showed", "save_me_Received"}) EXPECT_EQ(Count(e), 1) << e;
  EXPECT_EQ(Count("save_me_Closed"), 2);

  // Crashed again, the countdown runs out; the skip's ad pays with the next level.
  CrashToSaveMe();
  Seconds(5.1);
  ASSERT_EQ(flow->phase(), Phase::Fail);
  events.clear();
  flow->SkipLevel();
  ASSERT_EQ(ads->rewarded.size(), 3u);
  ScriptedAds::Run(ads->rewarded[2].open);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex", 0), 6) << "nothing moves before the reward";
  ScriptedAds::Run(ads->rewarded[2].reward);
  ScriptedAds::Run(ads->rewarded[2].close);
  // The number in each name is the level at the moment of logging. The reward moves the level from
  // 6 to 7 first, so "Received" and "closed" carry 7 while the earlier two carry 6.
  EXPECT_EQ(events, (std::vector<std::string>{"skip_level_6_click", "SkipLevel6_Showed", "SkipLevel7_Received",
                                              "SkipLevel7_closed"}));
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex", 0), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelCompleteFailNo", 0), 6);
  Seconds(1);
  ASSERT_TRUE(LevelManager::Instance && LevelManager::Instance->_currentLevel);
  EXPECT_EQ(LevelManager::Instance->_currentLevel->name, "Level 7(Clone)") << "the next level is loaded";
}

TEST_F(GameFlowTest, AFailStillOnItsWayIsDroppedWhenThePlayerLeavesTheLevel) {
  for (std::string control : {"next", "home", "restart"}) {
    Load();
    Drive(0.5);
    Crash();
    // A quarter of the 2 s delay has passed, so the fail is still pending when the player leaves.
    Seconds(0.5);
    if (control == "next") flow->Next();
    if (control == "home") flow->Home();
    if (control == "restart") flow->Restart();
    LevelLoader::instance->LoadLevel(1);
    Seconds(1);
    // Fetches the pointers of the new scene. Half a second and one second have passed since the
    // crash, so the fail would come due about half a second into the wait that follows.
    Load();
    Seconds(3);
    EXPECT_FALSE(ui->saveMePanel->activeSelf()) << control;
    EXPECT_EQ(LevelFail::instance->crashes(), 0) << control;
    EXPECT_EQ(flow->phase(), Phase::MainMenu) << control;
  }
}

TEST_F(GameFlowTest, PauseWinsOverTheSlowMotionOfAPedestrianHit) {
  if (!PassengerSystem::Instance) GameObject::Create("PassengerSystem")->AddComponent<PassengerSystem>();
  Drive(0.5);
  PassengerSystem::Instance->StartSlowMotion(0.5f, 1.5f);
  // Stops inside the slow motion; the check below makes sure it is in force before the pause is
  // tried against it.
  Seconds(0.5);
  ASSERT_LT(Time::timeScale, 1.f);
  flow->Pause();
  // Long enough for a slow motion that went on in real time to write its own scale over the
  // pause's 0.
  Seconds(3);
  EXPECT_EQ(Time::timeScale, 0.f) << "the level stays still behind the pause panel";
  flow->Resume();
  EXPECT_EQ(Time::timeScale, 1.f);
  // A second wait after the resume shows that no leftover of the slow motion pulls the scale below
  // 1 again.
  Seconds(3);
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(GameFlowTest, SlowMotionCannotUndoTheAdsPauseAndGoesOnAfterIt) {
  if (!PassengerSystem::Instance) GameObject::Create("PassengerSystem")->AddComponent<PassengerSystem>();
  Drive(0.5);
  PassengerSystem::Instance->StartSlowMotion(0.5f, 1.f);
  Seconds(0.4);
  const float before = Time::timeScale;
  ASSERT_LT(before, 1.f);
  TimeScaleOwner::Request(TimeScaleRequester::FullScreenAd, 0);  // a rewarded ad goes up
  Seconds(3);
  EXPECT_EQ(Time::timeScale, 0.f) << "the level stays still behind the ad";
  TimeScaleOwner::Release(TimeScaleRequester::FullScreenAd);
  EXPECT_FLOAT_EQ(Time::timeScale, before) << "the slow motion goes on where it was";
  Seconds(3);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(PassengerSystem::Instance->RunningSlowMotions(), 0);
  EXPECT_FALSE(TimeScaleOwner::Holds(TimeScaleRequester::SlowMotion));
  // The player's pause and an ad: closing the ad leaves the pause standing.
  flow->Pause();
  TimeScaleOwner::Request(TimeScaleRequester::FullScreenAd, 0);
  TimeScaleOwner::Release(TimeScaleRequester::FullScreenAd);
  EXPECT_EQ(Time::timeScale, 0.f);
  flow->Resume();
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(GameFlowTest, LosingFocusPausesUntilThePlayerResumes) {
  // Losing focus acts only on a level in play, so the same call is made once in the menu and once
  // while driving.
  world->SendApplicationFocus(false);
  EXPECT_EQ(flow->phase(), Phase::MainMenu) << "the menu has nothing to pause";
  Drive(0.5);
  world->SendApplicationFocus(false);
  EXPECT_EQ(flow->phase(), Phase::Paused);
  EXPECT_EQ(Time::timeScale, 0.f);
  EXPECT_TRUE(ui->PausePanel->activeSelf());
  world->SendApplicationFocus(true);
  Seconds(1);
  EXPECT_EQ(flow->phase(), Phase::Paused) << "coming back does not resume by itself";
  EXPECT_EQ(Time::timeScale, 0.f);
  flow->Resume();
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(GameFlowTest, MetaScreensHideTheLevelAndTheTramWithoutDestroyingThem) {
  // Ref turns false when its object is destroyed, which lets the checks below tell a hidden tram
  // or level from a destroyed one.
  Ref<GameObject> tram = Tram();
  Ref<GameObject> level = LevelManager::Instance->_currentLevel;
  struct Case {
    const char* screen;
    bool levelStays;
  };
  // The level is hidden along with the tram when neither panel is open, and stays when the store
  // or the selection is. The panels are set before StoreBtn because it looks at them.
  for (Case c : {Case{"none", false}, Case{"store", true}, Case{"selection", true}}) {
    ui->StorePanel->SetActive(std::string(c.screen) == "store");
    ui->tramSelectionPanel->SetActive(std::string(c.screen) == "selection");
    // Turned on in each round, so the checks show the fog going off with the screen and coming
    // back with BackBtn.
    RenderSettings::fog = true;
    flow->StoreBtn();
    Frames(1);
    ASSERT_TRUE(tram && level) << c.screen;
    EXPECT_FALSE(tram->activeSelf()) << c.screen;
    EXPECT_EQ(level->activeSelf(), c.levelStays) << c.screen;
    EXPECT_FALSE(RenderSettings::fog);
    flow->BackBtn();
    Frames(1);
    EXPECT_TRUE(tram->activeSelf()) << c.screen;
    EXPECT_TRUE(level->activeSelf()) << c.screen;
    EXPECT_TRUE(RenderSettings::fog);
  }
}

TEST_F(GameFlowTest, TheGapTimerStartsOncePerRunAtTheFirstLevelStart) {
  auto* quality = GameObject::Create("CustomQualitySettings")->AddComponent<CustomQualitySettings>();
  // Kept across the load, so the count set below is still on the same object when the second level
  // starts.
  Object::DontDestroyOnLoad(quality->gameObject());
  Frames(1);
  EXPECT_FALSE(GamePlay::IsIntersitalTimerStart);
  Drive(0.5);
  EXPECT_TRUE(GamePlay::IsIntersitalTimerStart);
  quality->IsIntersitalAdTimerDeactive = false;
  // Puts the timer in the middle of its count by hand. A restart at the second level would set it
  // back below 7.
  quality->IntersitalAdTimer = 7;  // the running timer's count
  Load();
  Drive(0.5);
  EXPECT_GE(quality->IntersitalAdTimer, 7.f) << "a later level start does not restart it";
}

TEST_F(GameFlowTest, ProgressBarFillsToTheLevelsEndPoint) {
  Shown(5);
  Load();
  GameObject* g = GameObject::Create("Bar");
  auto* bar = g->AddComponent<LevelProgressBar>();
  bar->uiFillImage = g->AddComponent<Image>();
  GameObject* labels = GameObject::Create("Labels");
  bar->currentLevel = labels->AddComponent<Text>();
  // The end point is read from the bar after this frame, once it has started and taken it from the
  // level.
  Frames(1);
  EXPECT_EQ(bar->currentLevel->text, "5");
  double end = bar->EndValue;
  ASSERT_GT(end, 0);
  // The fill is the tram's share of the way to the end point, not of the whole track: with an end
  // at 0.8, a position of 0.4 fills half.
  Follower()->SetPercent(end / 2);
  Frames(1);
  EXPECT_NEAR(bar->uiFillImage->fillAmount(), 0.5f, 1e-3f);
  // Goes a little past the end point, capped at 1.0, the end of the track, where the fill must be
  // held at 1 instead of rising above it.
  Follower()->SetPercent(std::min(1.0, end + 0.02));
  Frames(1);
  EXPECT_FLOAT_EQ(bar->uiFillImage->fillAmount(), 1.f) << "full at the end point, though the track goes on";
}

}  // namespace

namespace {

TEST_F(GameFlowTest, RatePrivacyAndMoreGamesOpenTheirAddresses) {
  // Records the addresses instead of opening a browser, in the order of the calls.
  auto opened = platform::device::UrlOpener::UseFake();
  Settings::Override("links.store", "https://store.example");
  Settings::Override("links.moreGames", "https://store.example/store/apps/details?id=other.game");
  // The identifier is global and is put back at the end, like the settings and the opener. ReteUs
  // builds the store address from it, so the test needs a known one.
  std::string id = Application::identifier();
  Application::SetIdentifier("org.tramline.game");
  flow->ReteUs();
  flow->PrivacyPolicyLink("https://tramline.example/privacy");
  flow->MoreGames();
  flow->PrivacyPolicyLink("file:///etc/passwd");  // only web pages are opened
  // Four calls but three addresses: the file address is dropped without a trace in the list.
  EXPECT_EQ(opened->Opened(), (std::vector<std::string>{"https://store.example/store/apps/details?id=org.tramline.game",
                                                        "https://tramline.example/privacy",
                                                        "https://store.example/store/apps/details?id=other.game"}));
  Settings::Reload();
  Application::SetIdentifier(id);
  platform::device::UrlOpener::SetBackend(nullptr);
}

}  // namespace
