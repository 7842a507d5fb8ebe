// Which shape pairs overlap: each case places the second shape 0.02 inside
// and 0.02 outside contact with the first and expects Enter only for the
// first placement.
#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"

using namespace engine;

namespace {
// Decides which fields of a Shape are used: size for a box, radius for a sphere, and radius,
// height and direction for a capsule.
enum class Kind { Box, Sphere, Capsule };
struct Shape {
  Kind kind = Kind::Box;
  // World position of the object, or of its parent when Build makes one.
  Vector3 pos{};
  Vector3 euler{};
  Vector3 size{1, 1, 1};
  float radius = 0.5f;
  // Measured from tip to tip, round ends included: two upright capsules of height 3 touch when
  // their centres are 3 apart.
  float height = 2.f;
  // Index of the capsule's long axis, 0 for X, 1 for Y and 2 for Z, as in Axis.
  int direction = 1;
  // Build makes a parent only if this or parentEuler differs from its default; otherwise local is
  // ignored.
  Vector3 parentScale{1, 1, 1};
  Vector3 parentEuler{};
  Vector3 local{};  // offset from the parent, when there is one
};
struct Case {
  const char* name;
  Shape a;                        // carries the Rigidbody
  std::function<Shape(float)> b;  // a trigger, `gap` from touching `a`
};

// Half the diagonal of a unit square, so a unit box turned 45 degrees reaches this far from its
// centre.
constexpr float kR2 = 0.70710678f;
Vector3 Axis(int i) { return i == 0 ? Vector3{1, 0, 0} : (i == 1 ? Vector3{0, 1, 0} : Vector3{0, 0, 1}); }

Shape BoxAt(Vector3 p, Vector3 e = {}) { return Shape{Kind::Box, p, e}; }
Shape SphereAt(Vector3 p, float r) {
  Shape s;
  s.kind = Kind::Sphere;
  s.pos = p;
  s.radius = r;
  return s;
}
Shape CapsuleAt(Vector3 p, int dir, float r, float h, Vector3 e = {}) {
  Shape s;
  s.kind = Kind::Capsule;
  s.pos = p;
  s.direction = dir;
  s.radius = r;
  s.height = h;
  s.euler = e;
  return s;
}
Shape UnderParent(Shape s, Vector3 scale, Vector3 euler, Vector3 local) {
  s.parentScale = scale;
  s.parentEuler = euler;
  s.local = local;
  return s;
}

std::vector<Case> Cases() {
  std::vector<Case> c;
  c.push_back({"boxes side by side", BoxAt({}), [](float g) { return BoxAt({1 + g, 0, 0}); }});
  // Both turned 45 degrees and offset along the diagonal: their bounds
  // overlap for either gap, their faces only for the negative one.
  c.push_back({"turned boxes face to face", BoxAt({}, {0, 45, 0}), [](float g) {
                 // The vector has length 1 and points along the face normal, so the centres are 1
                 // + g apart, with half a box on each side of the contact.
                 return BoxAt(Vector3{kR2, 0, kR2} * (1 + g), {0, 45, 0});
               }});
  c.push_back({"turned boxes corner to corner", BoxAt({}, {0, 45, 0}), [](float g) {
                 return BoxAt({2 * kR2 + g, 0, 0}, {0, 45, 0});
               }});
  // Only the axis across both edges separates these two; the whole
  // arrangement is turned so that their bounds overlap either way.
  c.push_back({"crossed edges of turned boxes", BoxAt({}, {0, 75, 0}), [](float g) {
                 // Without the shared 30 degree turn, the first box points an upright edge along X
                 // and the second a level edge back at it. Each reaches kR2 from its centre, so
                 // they meet at 2 * kR2.
                 return BoxAt(Quaternion::Euler(0, 30, 0) * Vector3{2 * kR2 + g, 0, 0}, {0, 30, 45});
               }});
  c.push_back({"turned box corner on a flat face", BoxAt({}), [](float g) {
                 // The flat face is at 0.5 and the turned box reaches kR2 towards it, so contact
                 // is at about 1.207.
                 return BoxAt({0.5f + kR2 + g, 0, 0}, {0, 45, 0});
               }});
  c.push_back({"sphere at a tilted box's corner", BoxAt({}, {30, 45, 10}), [](float g) {
                 // The sphere sits straight out from the corner, which is then the nearest point
                 // of the box, so contact comes at exactly one radius from it.
                 Vector3 corner = Quaternion::Euler(30, 45, 10) * Vector3{0.5f, 0.5f, 0.5f};
                 return SphereAt(corner + corner.normalized() * (0.3f + g), 0.3f);
               }});
  c.push_back({"spheres", SphereAt({}, 0.5f), [](float g) { return SphereAt({0, 0, 0.75f + g}, 0.25f); }});
  for (int axis = 0; axis < 3; ++axis) {
    static const char* names[] = {"sphere at the tip of an X capsule", "sphere at the tip of a Y capsule",
                                  "sphere at the tip of a Z capsule"};
    // The tip is at half the height, 1.5, and the sphere adds its radius of 0.25. The lambda
    // copies axis because it runs after the loop has ended.
    c.push_back({names[axis], CapsuleAt({}, axis, 0.5f, 3.f),
                 [axis](float g) { return SphereAt(Axis(axis) * (1.5f + 0.25f + g), 0.25f); }});
    static const char* boxNames[] = {"box beside an X capsule", "box beside a Y capsule", "box beside a Z capsule"};
    // Beside the capsule's straight part, 1 unit from its end.
    c.push_back({boxNames[axis], CapsuleAt({}, axis, 0.5f, 3.f),
                 [axis](float g) { return BoxAt(Axis(axis) * 0.5f + Axis((axis + 1) % 3) * (1.f + g)); }});
  }
  c.push_back({"crossed capsules", CapsuleAt({}, 0, 0.5f, 4.f), [](float g) {
                 return CapsuleAt({0, 1 + g, 0}, 2, 0.5f, 4.f);
               }});
  c.push_back({"capsules end to end", CapsuleAt({}, 1, 0.5f, 3.f), [](float g) {
                 return CapsuleAt({0, 3 + g, 0}, 1, 0.5f, 3.f);
               }});
  c.push_back({"capsule lying along a turned box's face", BoxAt({}, {0, 45, 0}), [](float g) {
                 // The capsule's axis turns with the box and stays parallel to its face, so
                 // contact is at 0.5 for the box plus 0.5 for the radius.
                 return CapsuleAt(Vector3{kR2, 0, kR2} * (1 + g), 0, 0.5f, 3.f, {0, 45, 0});
               }});
  c.push_back({"box under a parent scaled 2", UnderParent(BoxAt({}), {2, 2, 2}, {}, {}), [](float g) {
                 // The scale doubles the half size to 1, and the other box adds 0.5.
                 return BoxAt({1.5f + g, 0, 0});
               }});
  c.push_back({"sphere under a parent scaled 3 in Y", UnderParent(SphereAt({}, 0.5f), {1, 3, 1}, {}, {}), [](float g) {
                 // A sphere stays round under uneven scale and takes the largest factor: 0.5 * 3 +
                 // 0.5 = 2.
                 return BoxAt({0, 2 + g, 0});
               }});
  c.push_back({"capsule under a parent scaled 2 along it", UnderParent(CapsuleAt({}, 1, 0.5f, 2.f), {1, 2, 1}, {}, {}),
               [](float g) {
                 // The height grows from 2 to 4, so the tip is at 2 and the box adds 0.5.
                 return BoxAt({0, 2.5f + g, 0});
               }});
  // The parent's quarter turn about Z carries the child's offset from +X to +Y.
  c.push_back(
      {"box offset under a turned parent", UnderParent(BoxAt({}), {1, 1, 1}, {0, 0, 90}, {2, 0, 0}), [](float g) {
         return BoxAt({0, 3 + g, 0});
       }});
  return c;
}

class OverlapShapesTest : public PhysicsTest {
 protected:
  // Returns the object with the collider, not its parent, so the caller must look up the parent to
  // move or destroy the whole shape.
  GameObject* Build(const std::string& name, const Shape& s, bool trigger) {
    GameObject* host;
    if (s.parentScale == Vector3{1, 1, 1} && s.parentEuler == Vector3{}) {
      host = Make(name, s.pos);
    } else {
      GameObject* parent = Make(name + " parent", s.pos);
      parent->transform()->SetLocalScale(s.parentScale);
      parent->transform()->SetLocalEulerAngles(s.parentEuler);
      host = Make(name, s.local, parent->transform());
    }
    host->transform()->SetLocalEulerAngles(s.euler);
    Collider* col = nullptr;
    if (s.kind == Kind::Box) {
      auto* b = host->AddComponent<BoxCollider>();
      b->size = s.size;
      col = b;
    } else if (s.kind == Kind::Sphere) {
      auto* sp = host->AddComponent<SphereCollider>();
      sp->radius = s.radius;
      col = sp;
    } else {
      auto* cp = host->AddComponent<CapsuleCollider>();
      cp->radius = s.radius;
      cp->height = s.height;
      cp->direction = s.direction;
      col = cp;
    }
    col->isTrigger = trigger;
    host->AddComponent<EventRecorder>();
    return host;
  }
};

TEST_F(OverlapShapesTest, EnterOnlyWhenTheShapesReallyTouch) {
  for (const Case& c : Cases()) {
    for (float gap : {-0.02f, 0.02f}) {
      SCOPED_TRACE(std::string(c.name) + (gap < 0 ? " (touching)" : " (apart)"));
      GameObject* a = Build("A", c.a, false);
      // The body goes on the topmost object, so a collider under a scaled or turned parent is
      // tested as part of that parent's body. Destroying the root later removes the child too.
      GameObject* root = a->Parent() ? a->Parent() : a;
      root->AddComponent<Rigidbody>()->isKinematic = true;
      GameObject* b = Build("B", c.b(gap), true);
      Frames(1);
      std::vector<std::string> expected;
      if (gap < 0) expected = {"A Enter B", "B Enter A"};
      auto got = Take();
      // Which side hears of the contact first does not matter here, so the events are sorted
      // before comparing.
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, expected);
      // Removed at once, so that this placement cannot touch the next one.
      Object::DestroyImmediate(root);
      Object::DestroyImmediate(b);
      events.clear();
    }
  }
}

}  // namespace
