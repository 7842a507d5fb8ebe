#include <gtest/gtest.h>

#include <set>

#include "flow/LevelManager.h"
#include "world/LevelRefrence.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/anim/Animator.h"
#include "support/GameFixture.h"
#include "world/BigBonusCoinEffect.h"
#include "world/BonusCurrencyPickUp.h"
#include "world/CoinAnimation.h"
#include "world/CoinCollision.h"
#include "world/ObjectsMovement.h"
#include "world/ObstacleCollision.h"
#include "world/PassengerCashPrice.h"
#include "world/TrafficCarMovement.h"
#include "world/TrainMove.h"

using namespace engine;

namespace {

class LevelWorldContentTest : public GameTest {
 protected:
  GameObject* Build(const std::string& path) {
    // A gtest ASSERT cannot be used in a function that returns a value, so a missing prefab is
    // reported here and returned as null, and the caller's ASSERT stops the test.
    auto prefab = Resources::Load<Prefab>(path);
    EXPECT_TRUE(prefab) << path;
    return prefab ? Instantiate(prefab) : nullptr;
  }
};

// Every lane, station point and pickup of every level resolves to what the
// world's components need, and the templates they ask for exist.
TEST_F(LevelWorldContentTest, EveryLevelsLanesStationsAndPickupsResolve) {
  // Carried over from the level loop to the template loop: if the fullest level has six spawn
  // points, Pass_1 to Pass_6 must all load.
  size_t mostPassengers = 0;
  std::vector<std::string> paths;
  // Both kinds of level are numbered from one, so the upper bound is included.
  for (int n = 1; n <= LevelManager::kNormalLevels; ++n) paths.push_back(LevelManager::LevelPath(n));
  for (int n = 1; n <= LevelManager::kBonusLevels; ++n) paths.push_back(LevelManager::BonusLevelPath(n));
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    GameObject* level = Build(path);
    ASSERT_TRUE(level);
    auto* ref = level->GetComponent<LevelRefrence>();
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->PassengersSpwanLoc.empty());
    EXPECT_EQ(ref->PassengersSpwanLoc.size(), ref->PassengersDropLoc.size()) << "one drop-off point per passenger";
    mostPassengers = std::max(mostPassengers, ref->PassengersSpwanLoc.size());
    // Spawn and target points form a lane by sharing an index, so the two lists need the same
    // length.
    EXPECT_EQ(ref->CarSpwanPoints.size(), ref->CarTargetPoints.size());
    EXPECT_EQ(ref->PedSpwaners.size(), ref->PedTargetPos.size());
    EXPECT_FALSE(ref->CarSpwanPoints.empty()) << "every level has traffic to cross";
    for (auto* list : {&ref->PassengersSpwanLoc, &ref->PassengersDropLoc, &ref->CarSpwanPoints, &ref->CarTargetPoints,
                       &ref->PedSpwaners, &ref->PedTargetPos})
      for (auto& t : *list) EXPECT_TRUE(t) << "a lane or station point does not resolve";
    // Each lane crosses the track: its two ends lie on opposite sides.
    auto* track = ref->splineComputer.get();
    ASSERT_TRUE(track);
    // Projects each end onto the track and crosses the track's direction there with the offset to
    // the end; the sign of y tells the side. With a track along +z, an end 3 m towards +x gives 3
    // and one 4 m the other way gives -4, and their product of -12 means the lane crosses. Each
    // end uses the direction at its own projection, so bends are allowed for. An end exactly on
    // the track gives 0 and does not count as crossing.
    auto crosses = [&](Vector3 a, Vector3 b) {
      double pa = track->Project(a), pb = track->Project(b);
      Vector3 ta = track->GetPoint(pa), tb = track->GetPoint(pb);
      Vector3 da = track->GetDirection(pa), db = track->GetDirection(pb);
      float sa = Vector3::Cross(da, a - ta).y, sb = Vector3::Cross(db, b - tb).y;
      return sa * sb < 0;
    };
    for (size_t i = 0; i < ref->CarSpwanPoints.size(); ++i)
      EXPECT_TRUE(crosses(ref->CarSpwanPoints[i]->position(), ref->CarTargetPoints[i]->position())) << "car lane " << i;
    for (size_t i = 0; i < ref->PedSpwaners.size(); ++i)
      EXPECT_TRUE(crosses(ref->PedSpwaners[i]->position(), ref->PedTargetPos[i]->position())) << "crossing " << i;
    for (auto* train : level->GetComponentsInChildren<TrainMove>(true)) {
      // A train needs both ends for the crossing check below, and its own ObstacleCollision to
      // count as an obstacle.
      EXPECT_TRUE(train->_startPos && train->_targetPos);
      EXPECT_TRUE(train->GetComponent<ObstacleCollision>());
      EXPECT_TRUE(crosses(train->_startPos->position(), train->_targetPos->position()));
    }
    // Each direct child of a coin row has to be a coin that can be collected; an empty holder or
    // decoration among them fails here.
    for (auto* row : level->GetComponentsInChildren<CoinAnimation>(true))
      for (auto* t : row->transform()->children()) EXPECT_TRUE(t->gameObject()->GetComponent<CoinCollision>());
    for (auto* cart : level->GetComponentsInChildren<BonusCurrencyPickUp>(true)) EXPECT_TRUE(cart->TrailVFX);
    EXPECT_FALSE(level->GetComponentsInChildren<CoinAnimation>(true).empty());
    // No frame runs between levels, so the level is destroyed at once to keep them from piling up
    // in the world.
    Object::DestroyImmediate(level);
  }
  // Spawn point k takes passenger template k.
  std::set<int> fares;
  for (size_t k = 1; k <= mostPassengers; ++k) {
    GameObject* p = Build("PASSENGERR/Pass_" + std::to_string(k));
    ASSERT_TRUE(p);
    // Stops the test before the price is read through a null component.
    ASSERT_TRUE(p->GetComponent<PassengerCashPrice>());
    EXPECT_GT(p->GetComponent<PassengerCashPrice>()->_ticketPrice, 0);
    EXPECT_TRUE(p->GetComponent<Animator>());
  }
  for (int k = 1; k <= 5; ++k) {
    GameObject* car = Build("CAR/Car_" + std::to_string(k));
    ASSERT_TRUE(car);
    EXPECT_TRUE(car->GetComponent<TrafficCarMovement>());
    // The kind set on the template decides what a hit does, so a car marked as something else
    // would give the wrong outcome.
    EXPECT_EQ(car->GetComponent<ObstacleCollision>()->_Obstacle, ObstacleType::Car);
  }
  for (int k = 1; k <= 3; ++k) {
    GameObject* ped = Build("PED/Ped_" + std::to_string(k));
    ASSERT_TRUE(ped);
    EXPECT_TRUE(ped->GetComponent<ObjectsMovement>());
    EXPECT_EQ(ped->GetComponent<ObstacleCollision>()->_Obstacle, ObstacleType::Pedestrian);
  }
}

}  // namespace
