#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "world/AICarSpwaner.h"
#include "world/CrossingBarrier.h"
#include "world/TrafficCarMovement.h"
#include "world/TrainMove.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

class TrafficTest : public WorldGameTest {
 protected:
  // A car on a 20 m lane along +x, with its end marker at the far end.
  TrafficCarMovement* MakeLane(float speed, bool endMarker = true) {
    start = GameObject::Create("Start")->transform();
    target = GameObject::Create("Target")->transform();
    target->SetPosition({20, 0, 0});
    if (endMarker) {
      GameObject* end = GameObject::Create("End");
      end->tag = "CarEndTrigger";
      // The marker covers x from 20.5 to 22.5. A car 2 m long touches it from x = 19.5 on, before
      // it comes to rest near 20.
      end->transform()->SetPosition({21.5f, 0, 0});
      auto* zone = end->AddComponent<BoxCollider>();
      zone->isTrigger = true;
      zone->size = {2, 2, 2};
    }
    GameObject* car = GameObject::Create("Car");
    car->AddComponent<Rigidbody>()->isKinematic = true;
    auto* box = car->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 1};
    auto* move = car->AddComponent<TrafficCarMovement>();
    move->Speed = speed;
    // Half of the box's 2 m length along x; change the two together.
    move->halfLength = 1;
    move->_startPos = start;
    move->_targetPos = target;
    return move;
  }
  // Both are null until MakeLane runs, and each call replaces them.
  Transform* start = nullptr;
  Transform* target = nullptr;
};

TEST_F(TrafficTest, ACarDrivesItsLaneInDistanceOverSpeedOfGameTime) {
  struct Case {
    float timeScale;
    double realSeconds;  // to the target, the first 0.1 s included
  };
  // 20 m at 5 m/s take 4 s, plus the first 0.1 s: 4.1 s of game time, which is 8.2 real seconds at
  // half scale.
  for (Case c : {Case{1.f, 4.1}, Case{0.5f, 8.2}}) {
    SCOPED_TRACE(c.timeScale);
    // Gives each case a fresh scene. The pair stays balanced because gtest has already called
    // SetUp once and calls TearDown after the body.
    TearDown();
    SetUp();
    TrafficCarMovement* car = MakeLane(5, false);
    Time::timeScale = c.timeScale;
    Seconds(c.realSeconds - 0.2);
    EXPECT_LT(car->transform()->position().x, 19.9f);
    EXPECT_GT(car->transform()->position().x, 18.f);
    Seconds(0.4);
    EXPECT_NEAR(car->transform()->position().x, 20.f, 0.3f) << "stands just short of the target";
    Seconds(1);
    EXPECT_NEAR(car->transform()->position().x, 20.f, 0.3f) << "no marker, no return";
  }
}

TEST_F(TrafficTest, TheEndMarkerSendsTheCarBackOnceAndTheQueryForeseesIt) {
  TrafficCarMovement* car = MakeLane(10);
  Seconds(0.05);
  // Driving 10 m/s from x = 0, the car reaches the middle of its lane 1 s from now.
  EXPECT_TRUE(AICarSpwaner::IsTrafficComing({10, 0, 0}, 0.5f, 0.8f, 1.2f));
  // Within 0.5 s the car gets only to about x = 5, well short of the point at 10.
  EXPECT_FALSE(AICarSpwaner::IsTrafficComing({10, 0, 0}, 0.5f, 0, 0.5f));
  EXPECT_FALSE(AICarSpwaner::IsTrafficComing({10, 0, 6}, 0.5f, 0, 3)) << "off the lane";
  // 2.3 s in all: the 20 m run takes about 2 s, so the car has met the marker once and has had
  // little time to drive again.
  Seconds(2.25);
  EXPECT_EQ(Count("OnCarReachedToEndPos"), 1);
  EXPECT_LT(car->transform()->position().x, 10.f) << "back near the start and on its way again";
  Seconds(2.1);
  EXPECT_EQ(Count("OnCarReachedToEndPos"), 2) << "and again at the end of the next run";
}

TEST_F(TrafficTest, StopAllFreezesTheLevelsCarsAndMutesThem) {
  LoadLevel(12);
  auto* spawner = FindObjectOfType<AICarSpwaner>();
  ASSERT_TRUE(spawner);
  ASSERT_GE(spawner->AICars.size(), 2u);
  EXPECT_EQ(spawner->AICars[0]->name, "Car_1(Clone)");
  for (size_t i = 1; i < spawner->AICars.size(); ++i) {
    std::string n = spawner->AICars[i]->name;
    // Compares as text: "Car_5(Clone)" sorts below "Car_6", while "Car_1(Clone)" sorts below
    // "Car_2" and is refused.
    EXPECT_TRUE(n >= "Car_2" && n < "Car_6") << n;
  }
  Seconds(1);
  spawner->OnStopAll();
  std::vector<Vector3> where;
  for (auto& c : spawner->AICars) where.push_back(c->transform()->position());
  Seconds(3);
  for (size_t i = 0; i < where.size(); ++i) {
    EXPECT_EQ(spawner->AICars[i]->transform()->position(), where[i]);
    EXPECT_TRUE(spawner->AICars[i]->GetComponent<AudioSource>()->mute);
  }
  // Asks about the very spot where the first car stands, so its position alone must not count as
  // traffic.
  EXPECT_FALSE(AICarSpwaner::IsTrafficComing(where[0], 3, 0, 5)) << "frozen cars are no traffic";
}

TEST_F(TrafficTest, TrainsOfALevelSetOffAndComeRoundAgain) {
  LoadLevel(20);
  auto trains = FindObjectsOfType<TrainMove>();
  ASSERT_EQ(trains.size(), 2u);
  TrainMove* train = trains[0];
  Vector3 from = train->_startPos->position();
  float farthest = 0;
  bool cameBack = false;
  // Samples every 0.1 s for at most 16 s, and stops early once the train is back.
  for (int i = 0; i < 16 * 10 && !cameBack; ++i) {
    Seconds(0.1);
    float d = Vector3::Distance(train->transform()->position(), from);
    farthest = std::max(farthest, d);
    // The train also starts out within 20 m, so being near counts only after it has been more than
    // 120 m away.
    cameBack = farthest > 120 && d < 20;
  }
  EXPECT_GT(farthest, 120.f) << "it crossed the track";
  EXPECT_TRUE(cameBack) << "its marker sent it back to the start";
}

TEST_F(TrafficTest, ACrossingsBarriersAreDownLitAndRingingWhileItsTrainPasses) {
  LoadLevel(20);
  auto crossings = FindObjectsOfType<CrossingBarrier>();
  ASSERT_EQ(crossings.size(), 2u) << "one per train lane";
  for (CrossingBarrier* c : crossings) {
    ASSERT_TRUE(c->train) << c->gameObject()->Path();
    ASSERT_EQ(c->arms.size(), 2u);
    ASSERT_FALSE(c->lampsA.empty());
    ASSERT_FALSE(c->lampsB.empty());
  }
  CrossingBarrier* c = crossings[0];
  auto* bell = c->gameObject()->GetComponent<AudioSource>();
  ASSERT_NE(bell, nullptr);
  auto lit = [](const std::vector<Ref<GameObject>>& set) {
    int n = 0;
    for (auto& l : set) n += l->activeSelf();
    return n;
  };
  const Vector3 here = c->transform()->position();
  int onCrossing = 0, upWhileClear = 0, flashA = 0, flashB = 0;
  for (int i = 0; i < 16 * 10; ++i) {
    Seconds(0.1);
    Vector3 t = c->train->transform()->position();
    const float d = std::hypot(t.x - here.x, t.z - here.z);
    const int a = lit(c->lampsA), b = lit(c->lampsB);
    if (d < c->train->halfLength) {
      ++onCrossing;
      EXPECT_TRUE(c->Warning()) << "train on the crossing at " << i;
      EXPECT_FLOAT_EQ(c->Lowered(), 1.f) << "the arms were down before the train came, at " << i;
      EXPECT_TRUE(bell->isPlaying()) << i;
    }
    if (c->Warning()) {
      EXPECT_TRUE((a == int(c->lampsA.size()) && b == 0) || (a == 0 && b == int(c->lampsB.size())))
          << "one set of lamps at a time, at " << i;
      flashA += a > 0;
      flashB += b > 0;
    } else {
      EXPECT_EQ(a + b, 0) << "dark while the crossing is clear, at " << i;
      EXPECT_FALSE(bell->isPlaying()) << i;
      if (d > 60) {
        upWhileClear += c->Lowered() == 0.f;
        const float roll = c->arms[0]->localEulerAngles().z;
        EXPECT_NEAR(std::fmod(roll + 360.f, 360.f), std::fmod(c->raisedAngle + 360.f, 360.f), 0.5f) << i;
      }
    }
  }
  EXPECT_GT(onCrossing, 0) << "the train came over the crossing";
  EXPECT_GT(upWhileClear, 0) << "the arms rose again once it had gone";
  EXPECT_GT(flashA, 0);
  EXPECT_GT(flashB, 0) << "the lamps flash in turn";
}

}  // namespace
