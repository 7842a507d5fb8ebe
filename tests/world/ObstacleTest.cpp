/*
 * Plays out collisions between the tram and cars, pedestrians and trains, and checks what follows:
 * analytics, cash, colliders, crash smoke and the delayed level fail. Most tests call the
 * obstacle's trigger handler directly with one of the tram's side colliders, so the side and the
 * moment of the hit are exact. The shield test lets physics find the contact instead. A crash
 * leaves the tram deaf to further hits until it is rearmed, so tests with several hits depend on
 * the order of their calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/UiManager.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Button.h"
#include "world/AICarSpwaner.h"
#include "world/ObstacleCollision.h"
#include "world/PedistarianSpwaner.h"
#include "world/TrainMove.h"
#include "world/VfxManager.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

class ObstacleTest : public WorldGameTest {
 protected:
  ObstacleCollision* FirstCar() {
    auto* s = FindObjectOfType<AICarSpwaner>();
    // Gives null when there is no spawner or no car yet, so the caller can assert on it. Car(i)
    // below throws for a missing index instead.
    return s && !s->AICars.empty() ? s->AICars[0]->GetComponent<ObstacleCollision>() : nullptr;
  }
  ObstacleCollision* Car(size_t i) { return FindObjectOfType<AICarSpwaner>()->AICars.at(i)->GetComponent<ObstacleCollision>(); }
  ObstacleCollision* FirstPedestrian() {
    auto* s = FindObjectOfType<PedistarianSpwaner>();
    return s && !s->Pedistarian.empty() ? s->Pedistarian[0]->GetComponent<ObstacleCollision>() : nullptr;
  }
  ObstacleCollision* FirstTrain() {
    auto trains = FindObjectsOfType<TrainMove>();
    return trains.empty() ? nullptr : trains[0]->GetComponent<ObstacleCollision>();
  }
  // The tram's side `tag` touching the obstacle.
  void Touch(ObstacleCollision* o, const std::string& colName) { o->OnTriggerEnter(side(colName)); }
  int Logged(const std::string& e) const { return int(std::count(analytics.begin(), analytics.end(), e)); }
  // True only when all three sides are on. A false result therefore means at least one is off, not
  // that each of them is.
  bool SideCollidersOn() {
    for (const char* n : {"Col Left", "Col Front", "Col Right"})
      if (!side(n)->enabled()) return false;
    return true;
  }
};

TEST_F(ObstacleTest, EachKindAndSideOfAHitGivesItsOutcome) {
  struct Case {
    ObstacleType type;
    const char* col;
    // Left at zero for cars and pedestrians, where it is not checked.
    Vector3 tramMoves;  // after the hit, train throws only
  };
  const Case cases[] = {
      {ObstacleType::Car, "Col Left", {}},         {ObstacleType::Car, "Col Front", {}},
      {ObstacleType::Car, "Col Right", {}},        {ObstacleType::Pedestrian, "Col Left", {}},
      {ObstacleType::Pedestrian, "Col Front", {}}, {ObstacleType::Pedestrian, "Col Right", {}},
      {ObstacleType::Train, "Col Left", {0, 0.5f, -5}}, {ObstacleType::Train, "Col Front", {-2, 0.4f, 0}},
      {ObstacleType::Train, "Col Right", {0, 0.4f, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.col) + " / " + std::to_string(int(c.type)));
    // Restarts the fixture by hand so that each case gets a fresh level and empty logs. The calls
    // stay balanced: gtest's own SetUp is closed by the first TearDown here, and its final
    // TearDown closes the last SetUp.
    TearDown();
    SetUp();
    PlayerPrefs::SetInt("VibrateCheck", 1);
    LoadLevel(12);
    ObstacleCollision* o = c.type == ObstacleType::Car   ? FirstCar()
                           : c.type == ObstacleType::Train ? FirstTrain()
                                                          : FirstPedestrian();
    ASSERT_TRUE(o);
    Seconds(1);
    PlayerPrefs::SetInt("CashCollect", 60);
    Vector3 before = tram()->transform()->position();
    Time::timeScale = 0.5f;  // the fail follows in real seconds all the same
    Touch(o, c.col);
    EXPECT_FALSE(o->GetComponent<Collider>()->enabled()) << "an obstacle is hit once";
    if (c.type == ObstacleType::Pedestrian) {
      EXPECT_EQ(Logged("level_12_pedestrian_obstacle_hit"), 1);
      // The hit costs 15 of the 60 in cash.
      EXPECT_EQ(PlayerPrefs::GetInt("CashCollect", 0), 45);
      EXPECT_EQ(stations()->RunningSlowMotions(), 1);
      EXPECT_TRUE(follower()->follow) << "the tram runs on";
      Time::timeScale = 1;
      // Twice as long as a crash takes to fail the level, so a fail that was merely pending would
      // have shown up.
      Seconds(4);
      EXPECT_EQ(Count("OnLevelFail"), 0);
      EXPECT_TRUE(log.Contains("Vibrate"));
      continue;
    }
    EXPECT_FALSE(follower()->follow);
    const char* hitEvent = c.type == ObstacleType::Car ? "level_12_car_obstacle_hit" : "level_12_trian_obstacle_hit";
    // The search for the fail starts at the hit, so a fail logged before it would not be found.
    auto hit = std::find(analytics.begin(), analytics.end(), hitEvent);
    ASSERT_NE(hit, analytics.end());
    EXPECT_NE(std::find(hit, analytics.end(), "level_12_fail"), analytics.end()) << "the fail is logged after the hit";
    EXPECT_EQ(SideCollidersOn(), c.type == ObstacleType::Car) << "a train hit switches the tram's colliders off";
    double waited = 0;
    // At half speed 0.25 s of game time takes about 0.5 s of real time. The loop steps single
    // frames, gives up after one second and records how long it took.
    for (; waited < 1.0 && !VfxManager::instance->_deathEffect; waited += 1.0 / 60) Frames(1);
    ASSERT_TRUE(VfxManager::instance->_deathEffect) << "the crash smoke comes 0.25 s of game time later";
    if (c.type == ObstacleType::Train) {
      EXPECT_NEAR(VfxManager::instance->_deathEffect->position().y, 1.5f, 0.05f) << "crash smoke at 1.5 m";
    }
    // Takes the time since the hit to 1.9 s however long the smoke took: after a wait of 0.5 s,
    // 1.4 s remain. The fail is due at 2 s, so it must be absent here and present 0.2 s later.
    Seconds(1.9 - waited);
    EXPECT_EQ(Count("OnLevelFail"), 0);
    if (c.type == ObstacleType::Train) {
      // The throw is over before the fail comes, so the whole displacement can be measured here in
      // world axes.
      Vector3 moved = tram()->transform()->position() - before;
      EXPECT_NEAR(moved.x, c.tramMoves.x, 0.05f);
      EXPECT_NEAR(moved.y, c.tramMoves.y, 0.05f);
      EXPECT_NEAR(moved.z, c.tramMoves.z, 0.05f);
    }
    Seconds(0.2);
    EXPECT_EQ(Count("OnLevelFail"), 1);
  }
}

TEST_F(ObstacleTest, AfterACrashTheTramIgnoresTrafficUntilARevive) {
  LoadLevel(12);
  Seconds(1);
  Touch(Car(0), "Col Front");
  Touch(Car(1), "Col Left");  // a second car touching the halted tram
  // Three seconds is enough for a fail from either touch, so a count of one shows that the second
  // car started nothing.
  Seconds(3);
  EXPECT_EQ(Logged("level_12_car_obstacle_hit"), 1);
  EXPECT_EQ(Count("OnLevelFail"), 1);

  ObstacleCollision::RearmAfterRevive();
  // This car's first touch was ignored. Now it counts as a new crash with its own hit and its own
  // fail.
  Touch(Car(1), "Col Left");
  Seconds(3);
  EXPECT_EQ(Logged("level_12_car_obstacle_hit"), 2);
  EXPECT_EQ(Count("OnLevelFail"), 2);
}

TEST_F(ObstacleTest, APendingFailCanBeCalledOffAndTheDropOffIsSafe) {
  LoadLevel(12);
  Seconds(1);
  Touch(Car(0), "Col Front");
  ObstacleCollision::CancelPendingFail();  // the player left the level within the 2 s
  Seconds(3);
  EXPECT_EQ(Count("OnLevelFail"), 0);

  // Rearmed first so that the touches below are not ignored because of the earlier crash; only the
  // drop-off is left to hold them back.
  ObstacleCollision::RearmAfterRevive();
  stations()->DropOffPassengers();
  Touch(Car(1), "Col Front");
  Touch(FirstTrain(), "Col Front");
  Seconds(3);
  EXPECT_EQ(Count("OnLevelFail"), 0) << "the level is won once the drop-off starts";
  // The one hit is from the first crash. The car touched after the drop-off adds none.
  EXPECT_EQ(Logged("level_12_car_obstacle_hit"), 1);
}

TEST_F(ObstacleTest, TheShieldKeepsTheTramUntouchableForItsWholeTimeAndOverlapsExtendIt) {
  LoadLevel(12);
  auto* ui = GameObject::Create("UI")->AddComponent<UiManager>();
  ui->SheildButton = GameObject::Create("Shield Button")->AddComponent<Button>();
  ui->SheildAdIcon = GameObject::Create("Shield Ad Icon");
  Seconds(1);
  ui->ShieldOn();  // the revive's shield, say
  EXPECT_FALSE(SideCollidersOn());
  EXPECT_FALSE(ui->SheildButton->interactable);
  EXPECT_FALSE(ui->SheildAdIcon->activeSelf());

  // A car standing across the tram meets nothing while the shield is up.
  ObstacleCollision* car = Car(0);
  // The cars are stopped first, otherwise this one would drive off the spot it is placed on.
  FindObjectOfType<AICarSpwaner>()->OnStopAll();
  car->transform()->SetPosition(side("Col Front")->transform()->position());
  Seconds(3);
  ui->ShieldOn();  // a second shield bought on the way
  // Now 5.1 s after the first shield and 2.1 s after the second. One shield lasts 5 s, so the
  // first has run out and must not switch the colliders on under the second.
  Seconds(2.1);    // the first one ends here
  EXPECT_FALSE(SideCollidersOn()) << "the later shield still runs";
  EXPECT_FALSE(ui->SheildButton->interactable);
  EXPECT_EQ(Logged("level_12_car_obstacle_hit"), 0);
  // 4.9 s into the second shield, just before its end; the next 0.3 s takes it to 5.2 s and past
  // it.
  Seconds(2.8);
  EXPECT_FALSE(SideCollidersOn());
  Seconds(0.3);
  EXPECT_TRUE(SideCollidersOn());
  EXPECT_TRUE(ui->SheildButton->interactable) << "available again";
  EXPECT_TRUE(ui->SheildAdIcon->activeSelf());
  // Gives physics a few frames to report the overlap, since this hit is not made by a direct call.
  Seconds(0.1);
  EXPECT_EQ(Logged("level_12_car_obstacle_hit"), 1) << "with the colliders back the car is met at once";
}

}  // namespace
