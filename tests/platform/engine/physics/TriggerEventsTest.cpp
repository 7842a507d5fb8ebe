#include <algorithm>

#include "PhysicsTestSupport.h"
#include "platform/engine/content/Content.h"

using namespace engine;

namespace {

// Sorts its own copy, because most tests fix which lines arrive but not which side hears first.
// Duplicates survive the sort, so the number of events is still checked.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class TriggerEventsTest : public PhysicsTest {};

TEST_F(TriggerEventsTest, EnterOnceStayEachStepExitOnceWhenApart) {
  GameObject* tram = Mover("Tram", {-3, 0, 0});
  TriggerBox("Coin", {0, 0, 0});
  Frames(1);
  EXPECT_TRUE(Take().empty());

  tram->transform()->SetPosition({-0.5f, 0, 0});
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Enter Coin", "Coin Enter Tram"}));
  // Two frames give two Stay lines per side, one for each physics step. The step that sent Enter
  // sent no Stay of its own.
  Frames(2);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Stay Coin", "Coin Stay Tram", "Tram Stay Coin", "Coin Stay Tram"}));

  // This move goes through the body instead of the transform, and must already count in the next
  // frame: from -0.5 to 3 the tram clears the coin.
  tram->GetComponent<Rigidbody>()->MovePosition({3, 0, 0});
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Exit Coin", "Coin Exit Tram"}));
  Frames(3);
  EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerEventsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  // The tram's body sits on its root; the side collider is a tagged child.
  GameObject* tram = Make("Tram", {0, 0, 0});
  tram->AddComponent<Rigidbody>()->isKinematic = true;
  tram->AddComponent<EventRecorder>();
  GameObject* front = Make("Col Front", {0, 0, 2}, tram->transform());
  front->tag = "Player Front C";
  front->AddComponent<BoxCollider>();
  front->AddComponent<EventRecorder>();
  GameObject* car = TriggerBox("Car", {0, 0, 2.5f});
  Collider* seen = nullptr;
  car->GetComponent<EventRecorder>()->onEnter = [&seen](Collider* o) { seen = o; };

  Frames(1);
  // Three lines, not four: the object with the body and the object with the collider both hear of
  // the car, but the car hears once and is handed the child collider. Game code can therefore read
  // the tag of the part that was hit.
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Enter Car", "Col Front Enter Car", "Car Enter Col Front"}));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->tag(), "Player Front C");
}

TEST_F(TriggerEventsTest, DisabledBehavioursHearNothing) {
  Mover("Tram", {0, 0, 0});
  GameObject* coin = TriggerBox("Coin", {0.5f, 0, 0});
  // Only the recorder is switched off. The coin's collider stays enabled, so the tram still gets
  // its events.
  coin->GetComponent<EventRecorder>()->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Tram Enter Coin", "Tram Stay Coin"}));
}

TEST_F(TriggerEventsTest, CollidersOfOneBodyNeverMeetEachOther) {
  GameObject* tram = Make("Tram");
  tram->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* side = Make("Col Left", {}, tram->transform());
  // This box and the magnet's sphere share a centre and one of them is a trigger, so only their
  // common body on the tram keeps them from pairing.
  side->AddComponent<BoxCollider>()->size = {3, 2, 12};
  side->AddComponent<EventRecorder>();
  GameObject* magnet = Make("Magnet", {}, tram->transform());
  auto* m = magnet->AddComponent<SphereCollider>();
  m->radius = 6;
  m->isTrigger = true;
  magnet->AddComponent<EventRecorder>();
  Frames(3);
  EXPECT_TRUE(Take().empty());
}

// Carries no state: what counts is the registered type, so an empty component is enough to make
// colliders movers.
struct FakeFollower : Component {};

TEST_F(TriggerEventsTest, PairsNeedAMover) {
  TriggerBox("Marker", {});
  GameObject* walker = TriggerBox("Walker", {0.5f, 0, 0});
  Frames(2);
  EXPECT_TRUE(Take().empty()) << "two colliders without a body never pair";

  // The flag takes effect on a live collider in the next frame. One mover in a pair is enough, as
  // the marker stays plain and still hears Enter.
  walker->GetComponent<BoxCollider>()->treatAsMover = true;
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Marker Enter Walker", "Walker Enter Marker"}));
}

TEST_F(TriggerEventsTest, RegisteredMoverTypeAndReparentingUnderABody) {
  Physics::RegisterMoverType<FakeFollower>();
  TriggerBox("Marker", {});
  GameObject* rider = Make("Rider", {0.5f, 0, 0});
  rider->AddComponent<SphereCollider>();
  rider->AddComponent<EventRecorder>();
  Frames(1);
  EXPECT_TRUE(Take().empty());

  // A follower added on a parent makes the child collider a mover.
  GameObject* vehicle = Make("Vehicle", {});
  // The vehicle stands at the origin, so the rider overlaps the marker at x = 0.5 before and after
  // reparenting. Only its status as a mover changes.
  rider->transform()->SetParent(vehicle->transform());
  vehicle->AddComponent<FakeFollower>();
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Marker Enter Rider", "Rider Enter Marker"}));

  // Out from under it again: no mover, so the overlap ends.
  rider->transform()->SetParent(nullptr);
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Marker Exit Rider", "Rider Exit Marker"}));
}

TEST_F(TriggerEventsTest, MoverTypesBelongToTheWorldTheyWereRegisteredIn) {
  Physics::RegisterMoverType<FakeFollower>();
  auto riderOn = [this] {
    TriggerBox("Marker", {});
    GameObject* rider = Make("Rider", {0.5f, 0, 0});
    rider->AddComponent<FakeFollower>();
    rider->AddComponent<SphereCollider>();
    rider->AddComponent<EventRecorder>();
    Frames(1);
    return Take();
  };
  EXPECT_EQ(Sorted(riderOn()), Sorted({"Marker Enter Rider", "Rider Enter Marker"}));

  // The next game in the same process starts without it.
  world.reset();
  Physics::RegisterMoverType<FakeFollower>();
  EXPECT_TRUE(log.Contains(LogType::Warning, "RegisterMoverType: no world is running"));
  world = std::make_unique<World>(std::make_unique<VirtualClock>());
  Take();
  EXPECT_TRUE(riderOn().empty()) << "a follower is no mover in a world that did not register it";
}

TEST_F(TriggerEventsTest, MovingWhileTurningOrResizingIsSeenInTheSameStep) {
  // Each case lands in one step: from far away to beside the coin, where
  // only the new turn or size makes it overlap.
  struct Change {
    const char* name;
    std::function<void(GameObject*)> act;
  };
  const std::vector<Change> cases = {
      {"plank turned across", [](GameObject* g) { g->transform()->SetRotation(Quaternion::Euler(0, 90, 0)); }},
      {"box grown", [](GameObject* g) { g->GetComponent<BoxCollider>()->size = {4.5f, 1, 0.2f}; }},
      {"object scaled", [](GameObject* g) { g->transform()->SetLocalScale({22.5f, 1, 1}); }},
      {"shape centre moved", [](GameObject* g) { g->GetComponent<BoxCollider>()->center = {-2, 0, 0}; }},
  };
  for (const Change& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* plank = Mover("Plank", {20, 0, 0}, {0.2f, 1, 4.5f});
    GameObject* coin = TriggerBox("Coin", {});
    Frames(1);
    plank->transform()->SetPosition({2.5f, 0, 0});
    Frames(1);
    EXPECT_TRUE(Take().empty()) << "moved only, the plank stands clear of the coin";
    plank->transform()->SetPosition({20, 0, 0});
    Frames(1);
    plank->transform()->SetPosition({2.5f, 0, 0});
    c.act(plank);
    Frames(1);
    EXPECT_EQ(Sorted(Take()), Sorted({"Plank Enter Coin", "Coin Enter Plank"}));
    Object::DestroyImmediate(plank);
    Object::DestroyImmediate(coin);
    Take();
  }
}

TEST_F(TriggerEventsTest, ColliderMovingOntoAStandingMoverMeetsIt) {
  // The coin is carried (no body of its own) onto a tram that stands still.
  struct Traffic {
    const char* name;
    bool carDrives, tramCreeps;
  };
  for (const Traffic& c : {Traffic{"only the coin moves", false, false}, Traffic{"a car drives elsewhere", true, false},
                           Traffic{"every mover moves", true, true}}) {
    SCOPED_TRACE(c.name);
    GameObject* tram = Mover("Tram", {0, 0, 0});
    GameObject* car = Mover("Car", {50, 0, 0});
    GameObject* coin = TriggerBox("Coin", {5, 0, 0});
    Frames(1);
    auto step = [&](float coinX, int frame) {
      if (c.carDrives) car->transform()->SetPosition({50.f + frame, 0, 0});
      if (c.tramCreeps) tram->transform()->SetPosition({0.01f * frame, 0, 0});
      coin->transform()->SetPosition({coinX, 0, 0});
      Frames(1);
      return Sorted(Take());
    };
    EXPECT_EQ(step(0.5f, 1), Sorted({"Tram Enter Coin", "Coin Enter Tram"}));
    EXPECT_EQ(step(0.6f, 2), Sorted({"Tram Stay Coin", "Coin Stay Tram"}));
    EXPECT_EQ(step(5, 3), Sorted({"Tram Exit Coin", "Coin Exit Tram"}));
    for (GameObject* g : {tram, car, coin}) Object::DestroyImmediate(g);
  }
}

TEST_F(TriggerEventsTest, LargeCollidersMeetSmallOnes) {
  // A long zone along the track and a wide magnet volume, both far larger
  // than the broadphase cells.
  TriggerBox("Zone", {100, 0, 0}, {200, 2, 4});
  // The zone covers x from 0 to 200, so a tram centred at -10 starts outside it.
  GameObject* tram = Mover("Tram", {-10, 0, 0});
  GameObject* magnet = Make("Magnet", {0, 0, 50});
  magnet->AddComponent<Rigidbody>()->isKinematic = true;
  magnet->AddComponent<SphereCollider>()->radius = 20;
  magnet->AddComponent<EventRecorder>();
  // The sphere around z = 50 reaches z = 70 with its radius of 20, so a coin at 65 is inside and
  // the same coin at 80, further down, is outside.
  GameObject* coin = TriggerBox("Coin", {0, 0, 65});
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Magnet Enter Coin", "Coin Enter Magnet"}));
  tram->transform()->SetPosition({150, 0, 0});
  coin->transform()->SetPosition({0, 0, 80});
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Enter Zone", "Zone Enter Tram", "Magnet Exit Coin", "Coin Exit Magnet"}));
  // From z = 21 the sphere reaches down to z = 1, within the zone's half-width of 2. This pairs
  // two large colliders with each other.
  magnet->transform()->SetPosition({100, 0, 21});
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Stay Zone", "Zone Stay Tram", "Magnet Enter Zone", "Zone Enter Magnet"}));
}

TEST_F(TriggerEventsTest, EditingShapeFieldsIsNoticed) {
  Mover("Tram", {0, 0, 0});
  GameObject* coin = TriggerBox("Coin", {2, 0, 0});
  Frames(1);
  EXPECT_TRUE(Take().empty());
  // The field is written directly, with no call to announce it, so the engine has to spot the
  // change itself. A width of 3 brings the coin's near face to 2 - 1.5 = 0.5.
  coin->GetComponent<BoxCollider>()->size = {3, 1, 1};
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Enter Coin", "Coin Enter Tram"}));
  // The centre is an offset from the object: 2 + 5 = 7, so the near face now lies at 5.5, clear of
  // the tram.
  coin->GetComponent<BoxCollider>()->center = {5, 0, 0};
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Exit Coin", "Coin Exit Tram"}));
}

TEST_F(TriggerEventsTest, SolidPairsGetCollisionEventsWithTheOtherSide) {
  GameObject* car = Mover("Car", {-2, 0, 0});
  GameObject* wall = Make("Wall", {0, 0, 0});
  wall->AddComponent<BoxCollider>();
  wall->AddComponent<EventRecorder>();
  Frames(1);
  car->transform()->SetPosition({-0.9f, 0, 0});
  // Two frames of contact leave just the Enter lines in the record; the second step adds nothing
  // for a solid pair.
  Frames(2);
  EXPECT_EQ(Sorted(Take()), Sorted({"Car CollisionEnter Wall", "Wall CollisionEnter Car"}));
  const Collision& c = car->GetComponent<EventRecorder>()->lastCollision;
  EXPECT_EQ(c.gameObject, wall);
  EXPECT_EQ(c.transform, wall->transform());
  // The point lies in the middle of the overlap: with unit boxes the car ends at -0.4 and the wall
  // starts at -0.5, which gives -0.45.
  EXPECT_NEAR(c.point.x, -0.45f, 0.1f);
  EXPECT_NEAR(c.normal.x, -1.f, 1e-4f) << "normal points from the wall towards the car";
  // Each side gets its own view of the contact. The object and body fields name the other party
  // and the normal points towards the receiver, so its sign flips here.
  const Collision& w = wall->GetComponent<EventRecorder>()->lastCollision;
  EXPECT_EQ(w.rigidbody, car->GetComponent<Rigidbody>());
  EXPECT_NEAR(w.normal.x, 1.f, 1e-4f);

  car->transform()->SetPosition({-3, 0, 0});
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Car CollisionExit Wall", "Wall CollisionExit Car"}));
}

TEST_F(TriggerEventsTest, TogglingIsTriggerSwapsTheKindOfContact) {
  Mover("Tram", {0, 0, 0});
  GameObject* gate = TriggerBox("Gate", {0.5f, 0, 0});
  Frames(1);
  Take();
  gate->GetComponent<BoxCollider>()->isTrigger = false;
  Frames(1);
  // The order matters here, so nothing is sorted: the trigger contact must end for both sides
  // before the collision begins.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Tram Exit Gate", "Gate Exit Tram", "Tram CollisionEnter Gate",
                                              "Gate CollisionEnter Tram"}));
}

TEST_F(TriggerEventsTest, NoEventsWhilePaused) {
  GameObject* tram = Mover("Tram", {-3, 0, 0});
  TriggerBox("Coin", {0, 0, 0});
  Frames(1);
  // With time stopped no physics step runs, so the overlap made below is noticed only once
  // timeScale is back at 1.
  Time::timeScale = 0;
  tram->transform()->SetPosition({0, 0, 0});
  Frames(5);
  EXPECT_TRUE(Take().empty());
  Time::timeScale = 1;
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Enter Coin", "Coin Enter Tram"}));
}

TEST_F(TriggerEventsTest, IgnoredLayerPairsNeverMeet) {
  GameObject* tram = Mover("Tram", {0, 0, 0});
  tram->layer = 8;
  GameObject* coin = TriggerBox("Coin", {0.5f, 0, 0});
  coin->layer = 9;
  Physics::IgnoreLayerCollision(8, 9);
  // The rule is symmetric: set for (8, 9), it reads back as (9, 8).
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  Frames(2);
  EXPECT_TRUE(Take().empty());

  // The two have overlapped all along, so lifting the rule gives an Enter without any movement.
  Physics::IgnoreLayerCollision(8, 9, false);
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Enter Coin", "Coin Enter Tram"}));
  // Moving the coin to an ignored layer ends the overlap.
  Physics::IgnoreLayerCollision(8, 10);
  coin->layer = 10;
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Exit Coin", "Coin Exit Tram"}));

  Physics::IgnoreLayerCollision(8, 40);
  EXPECT_TRUE(log.Contains(LogType::Warning, "IgnoreLayerCollision: layers must be 0..31"));
}

TEST_F(TriggerEventsTest, ContentFieldsLoad) {
  Json tree = Json::parse(R"({"name": "Tram", "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 12]}},
      {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "direction": 2}},
      {"type": "SphereCollider", "fields": {"radius": 6, "treatAsMover": true}}]})");
  std::vector<ContentError> errors;
  GameObject* g = ContentLoader::LoadTree(tree, "tram.json", nullptr, errors);
  // Stops on a failed load, since the lines below dereference g. The message checks for an empty
  // error list before it reads the first entry.
  ASSERT_NE(g, nullptr) << (errors.empty() ? "" : errors[0].ToString());
  auto* rb = g->GetComponent<Rigidbody>();
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_FALSE(rb->useGravity);
  auto* box = g->GetComponent<BoxCollider>();
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->center, (Vector3{0, 1, 0}));
  EXPECT_EQ(box->size, (Vector3{3, 2, 12}));
  auto* cap = g->GetComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(cap->height, 1.8f);
  EXPECT_EQ(cap->direction, 2);
  EXPECT_TRUE(g->GetComponent<SphereCollider>()->treatAsMover);

  Json bad = Json::parse(R"({"name": "X", "components": [{"type": "BoxCollider", "fields": {"size": "big"}}]})");
  errors.clear();
  // One field of the wrong type fails the whole tree: the result is null and the first error names
  // the field.
  EXPECT_EQ(ContentLoader::LoadTree(bad, "bad.json", nullptr, errors), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].ToString().find("size"), std::string::npos);
}

}  // namespace
