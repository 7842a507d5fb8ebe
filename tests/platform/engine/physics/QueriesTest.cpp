/*
 * Checks raycasts, sphere overlaps, layer names and collider bounds. The tests place colliders and
 * query them directly, without running a frame in between, so the answers must follow the current
 * transforms. Expected distances come from simple geometry, and layer masks and trigger settings
 * decide which colliders count. The layer test also covers names loaded from JSON and masks read
 * as component fields.
 */
#include <algorithm>

#include "PhysicsTestSupport.h"
#include "platform/engine/physics/LayerMask.h"

using namespace engine;

namespace {

class QueriesTest : public PhysicsTest {
 protected:
  // The box keeps its default size of 1, so its front face lies half a unit before z.
  GameObject* Wall(const std::string& name, float z, int layer, bool trigger = false) {
    GameObject* g = Make(name, {0, 0, z});
    g->layer = layer;
    auto* b = g->AddComponent<BoxCollider>();
    b->isTrigger = trigger;
    return g;
  }
};

TEST_F(QueriesTest, RaycastPicksTheNearestColliderInTheMaskWithinReach) {
  // The name must exist before GetMask("Tram") is called below.
  LayerMask::SetLayerName(8, "Tram");
  Wall("Gate", 3, 0, /*trigger=*/true);
  Wall("Near", 5, 0);
  GameObject* tram = Wall("TramBody", 10, 8);
  Wall("Hidden", 15, 2);  // "Ignore Raycast"

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100));
  EXPECT_EQ(hit.collider->name(), "Gate") << "triggers count by default";
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Near");
  // With triggers ignored the Gate is passed over, and the front face of Near is at 5 - 0.5.
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  EXPECT_EQ(hit.point, (Vector3{0, 0, 4.5f}));
  EXPECT_EQ(hit.normal, (Vector3{0, 0, -1}));

  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100, LayerMask::GetMask("Tram")));
  EXPECT_EQ(hit.transform, tram->transform());
  EXPECT_FLOAT_EQ(hit.distance, 9.5f);
  // The tram's face is at 9.5, so a reach of 9.4 ends just short of it.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 9.4f, LayerMask::GetMask("Tram")));

  // The start lies beyond TramBody, which ends at 10.5, so only Hidden is ahead.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 12}, {0, 0, 1}), 100)) << "Ignore Raycast is left out by default";
  EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 12}, {0, 0, 1}), 100, LayerMask::GetMask("Ignore Raycast")));
  // The ray starts at the centre of Near and ends at 7, before the next wall, so a hit could only
  // come from Near itself.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), 2, 1)) << "a ray starting inside a collider misses it";
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1}), 100, Physics::AllLayers));
}

TEST_F(QueriesTest, RaycastMeetsTurnedBoxesSpheresAndCapsules) {
  GameObject* diamond = Make("Diamond", {0, 0, 10});
  diamond->transform()->SetEulerAngles({0, 45, 0});
  diamond->AddComponent<BoxCollider>();
  GameObject* ball = Make("Ball", {5, 0, 10});
  ball->AddComponent<SphereCollider>()->radius = 2;
  GameObject* pole = Make("Pole", {-5, 0, 10});
  auto* cap = pole->AddComponent<CapsuleCollider>();
  cap->radius = 0.5f;
  // The pole reaches from -3 to 3 in Y, and its straight part from -2.5 to 2.5.
  cap->height = 6;
  cap->direction = 1;

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 10 - 0.70710678f, 1e-4f) << "the turned box's corner points at the ray";
  // The ray meets an edge shared by two faces and either normal will do, so the sign of x is left
  // open.
  EXPECT_NEAR(std::fabs(hit.normal.x), 0.70710678f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 8, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  // Beside the pole's middle, then just above its round top.
  ASSERT_TRUE(Physics::Raycast({-5, 2, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {0, 1, 10}, hit, 100));
  EXPECT_EQ(hit.collider, cap);
  // At 3.1 the ray passes 0.1 above the tip.
  EXPECT_FALSE(Physics::Raycast({-5, 3.1f, 0}, {0, 0, 1}, hit, 100));
}

TEST_F(QueriesTest, OverlapSphereHonoursMaskAndTriggers) {
  Wall("Solid", 0, 0);
  Wall("Zone", 1, 9, /*trigger=*/true);
  Wall("Far", 8, 0);
  // Names are sorted because the order of the results is not part of the check.
  auto names = [](std::vector<Collider*> v) {
    std::vector<std::string> n;
    for (Collider* c : v) n.push_back(c->name());
    std::sort(n.begin(), n.end());
    return n;
  };
  // The sphere covers z from -0.5 to 1.5, which takes in Solid and Zone, while Far begins at 7.5.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0.5f}, 1)), (std::vector<std::string>{"Solid", "Zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0.5f}, 1, 1 << 9)), (std::vector<std::string>{"Zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0.5f}, 1, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Solid"}));
  // This changes what a query does when it is given no trigger setting of its own.
  Physics::queriesHitTriggers = false;
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0.5f}, 1)), (std::vector<std::string>{"Solid"}));
}

TEST_F(QueriesTest, LayerNamesFromCodeAndSettings) {
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  EXPECT_EQ(LayerMask::GetMask("Default", "UI"), 1 | (1 << 5));
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(99), "");
  // An unknown name adds no bit and logs a warning, while the known names still count.
  EXPECT_EQ(LayerMask::GetMask("Water", "Nope"), 1 << 4);
  EXPECT_TRUE(log.Contains(LogType::Warning, "no layer is named \"Nope\""));

  // Three entries are bad: a name that is not a string, a key that is not a number and a layer out
  // of range. Each is logged and the result is false, yet the good entry for layer 8 still takes
  // effect.
  EXPECT_FALSE(LayerMask::LoadNames(Json::parse(R"({"8": "Tram", "9": 3, "x": "Bad", "40": "High"})")));
  EXPECT_EQ(LayerMask::NameToLayer("Tram"), 8);
  EXPECT_EQ(LayerMask::LayerToName(9), "");
  EXPECT_EQ(LayerMask::NameToLayer("Bad"), -1);
  EXPECT_EQ(log.Count("Layer names:"), 3);
  EXPECT_FALSE(LayerMask::LoadNames(Json("Tram")));

  LoadContext ctx;
  ctx.file = "scene.json";
  LayerMask m;
  FieldCodec<LayerMask>::Read(m, Json::parse(R"(["Tram", "UI"])"), ctx);
  EXPECT_EQ(m.value, (1 << 8) | (1 << 5));
  FieldCodec<LayerMask>::Read(m, Json("Water"), ctx);
  EXPECT_EQ(m.value, 1 << 4);
  // A number is taken as the mask itself, so 6 means layers 1 and 2, not layer 6.
  FieldCodec<LayerMask>::Read(m, Json(6), ctx);
  EXPECT_EQ(m.value, 6);
  EXPECT_TRUE(ctx.errors.empty());
  // Here an unknown name is reported through the load context, so the error can be tied to the
  // file being read.
  FieldCodec<LayerMask>::Read(m, Json::parse(R"(["Tram", "Ghost"])"), ctx);
  ASSERT_EQ(ctx.errors.size(), 1u);
  EXPECT_NE(ctx.errors[0].reason.find("Ghost"), std::string::npos);
}

TEST_F(QueriesTest, ColliderBoundsAndClosestPointFollowTheTransform) {
  GameObject* parent = Make("Parent", {10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = Make("Child", {1, 0, 0}, parent->transform());
  auto* box = child->AddComponent<BoxCollider>();
  box->center = {0, 1, 0};
  Bounds b = box->bounds();
  // Parent scale applies to both offsets: 10 + 2 * 1 = 12 in X and 2 * 1 = 2 in Y.
  EXPECT_EQ(b.center, (Vector3{12, 2, 0}));
  EXPECT_EQ(b.size(), (Vector3{2, 2, 2}));
  // The box reaches 1 unit from its centre at 12, so the nearest point is on the face at 13.
  EXPECT_EQ(box->ClosestPoint({20, 2, 0}), (Vector3{13, 2, 0}));
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  // The child's collider finds a body on its parent, even one added after the collider.
  auto* rb = parent->AddComponent<Rigidbody>();
  EXPECT_EQ(box->attachedRigidbody(), rb);
}

}  // namespace
