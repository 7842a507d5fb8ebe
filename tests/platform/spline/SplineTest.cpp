/*
 * Checks TrackSpline, TrackFollower and TrackMesh on small tracks whose lengths and positions can
 * be worked out by hand. A spline turns a fraction of its length, 0 to 1, into a world point and
 * projects a world point back to a fraction. A follower keeps its place on that scale, moves its
 * object along and fires the triggers it passes going forward. Tests either call Move with a
 * distance in metres or run world frames and let the follower step itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/content/Content.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/spline/TrackFollower.h"
#include "platform/spline/TrackMesh.h"
#include "platform/spline/TrackSpline.h"
#include "support/WorldFixture.h"

using namespace platform::spline;
using engine::GameObject;
using engine::Vector3;

namespace {

// Spaces n points evenly around the origin in the XZ plane without repeating the first, so the
// caller has to close the spline. For r = 1 and n = 4 they are (1,0,0), (0,0,1), (-1,0,0) and
// (0,0,-1), give or take rounding.
std::vector<Vector3> Circle(float r, int n) {
  std::vector<Vector3> pts;
  for (int i = 0; i < n; ++i) {
    float a = 2.f * engine::Mathf::PI * float(i) / float(n);
    pts.push_back({r * std::cos(a), 0, r * std::sin(a)});
  }
  return pts;
}

class SplineTest : public WorldTest {
 protected:
  // Points are local to the track object, and at moves that object, so what the spline returns is
  // shifted by the same amount.
  TrackSpline* NewSpline(std::vector<Vector3> pts, bool closed = false, Vector3 at = {}) {
    auto* go = GameObject::Create("Track");
    go->transform()->SetPosition(at);
    auto* s = go->AddComponent<TrackSpline>();
    s->SetPoints(std::move(pts));
    s->SetClosed(closed);
    return s;
  }
  TrackFollower* NewFollower(TrackSpline* s) {
    auto* f = GameObject::Create("Tram")->AddComponent<TrackFollower>();
    // Passing false leaves out the projection onto the track that the one-argument call makes, so
    // the follower's place does not depend on where its object stands.
    f->SetSpline(s, false);
    return f;
  }
  // A 100 m straight track with three trigger points listed out of order.
  TrackSpline* StraightWithTriggers(std::vector<std::string>& fired) {
    auto* s = NewSpline({{0, 0, 0}, {40, 0, 0}, {100, 0, 0}});
    // On this track the fractions 0.2, 0.3 and 0.5 lie at 20, 30 and 50 m. The listeners hold
    // fired by reference, so the caller's vector must outlive every move along the track.
    for (auto [p, name] : {std::pair{0.5, "C"}, {0.2, "A"}, {0.3, "B"}})
      s->AddTrigger(p, name).onCross.AddListener([&fired, n = std::string(name)] { fired.push_back(n); });
    return s;
  }
};

TEST_F(SplineTest, LengthOfALineAndACircle) {
  auto* line = NewSpline({{0, 0, 0}, {3, 0, 0}, {30, 0, 0}});  // unevenly spaced points stay on the line
  EXPECT_NEAR(line->length(), 30.0, 1e-3);
  auto mid = line->GetPoint(0.5);
  EXPECT_NEAR(mid.x, 15.f, 1e-3f);
  EXPECT_NEAR(mid.y, 0.f, 1e-4f);
  EXPECT_NEAR(line->GetDirection(0.3).x, 1.f, 1e-4f);

  auto* circle = NewSpline(Circle(50, 32), true, {7, 1, -3});
  const double exact = 2 * M_PI * 50;
  EXPECT_NEAR(circle->length(), exact, exact * 1e-3);
  // Equal steps of fraction are equal distances along the curve.
  for (double p : {0.1, 0.37, 0.8}) {
    // A hundredth of this circle is about 3.14 m of arc, and the straight line between its ends is
    // only about half a millimetre shorter, so comparing against the arc fits the 1 cm tolerance.
    Vector3 a = circle->GetPoint(p), b = circle->GetPoint(p + 0.01);
    EXPECT_NEAR(Vector3::Distance(a, b), exact * 0.01, 0.01);
    EXPECT_NEAR(Vector3::Distance(a, {7, 1, -3}), 50.f, 0.05f) << "on the circle, where the object is";
  }
  EXPECT_LT(Vector3::Distance(circle->GetPoint(0), circle->GetPoint(1)), 1e-3f) << "closed tracks meet";
}

TEST_F(SplineTest, ProjectFindsTheNearestFractionToAFewCentimetres) {
  auto* s = NewSpline({{0, 0, 0}, {20, 0, 10}, {45, 0, -5}, {70, 2, 30}, {90, 0, 30}}, false, {100, 0, 50});
  for (double p : {0.0, 0.05, 0.33, 0.5, 0.71, 0.98}) {
    SCOPED_TRACE(p);
    Vector3 on = s->GetPoint(p);
    // The probe point is pushed 1.5 m sideways, square to the track, so the nearest point on the
    // curve should still be the one at p.
    Vector3 side = Vector3::Cross(Vector3::up(), s->GetDirection(p)).normalized();
    double got = s->Project(on + side * 1.5f);
    // Both fractions are multiplied by the length so that the tolerance is in metres: 3 cm.
    EXPECT_NEAR(got * s->length(), p * s->length(), 0.03);
  }
  EXPECT_EQ(s->Project({-1000, 0, 0}), 0.0) << "before the start projects onto the start";
}

TEST_F(SplineTest, TooFewPointsWarnsAndStaysPut) {
  auto* s = NewSpline({{1, 2, 3}}, false, {10, 0, 0});
  EXPECT_EQ(s->length(), 0.0);
  // A single point has no length to travel, so the fraction does not matter: (1,2,3) plus the
  // object's (10,0,0) gives (11,2,3).
  EXPECT_EQ(s->GetPoint(0.5), (Vector3{11, 2, 3}));
  auto* f = NewFollower(s);
  // Move returns the distance really covered, which on a track of no length is 0.
  EXPECT_EQ(f->Move(5), 0.0);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "needs at least 2 points"));
}

TEST_F(SplineTest, TriggersFireOnceInOrderWhenCrossedForward) {
  // from is a fraction of the track, while moves are metres applied one after another.
  struct Case {
    const char* name;
    double from;
    std::vector<double> moves;
    std::vector<std::string> expected;
  };
  // Landing exactly: 40 m plus 10 m stops on C at 50 m and fires it, and the two moves that leave
  // it must not fire it again. Back and forth: from 25 m back to 15 m passes A at 20 m in silence,
  // then forward to 25 m fires it.
  std::vector<Case> cases = {
      {"one", 0.0, {25}, {"A"}},
      {"several in one move, in track order", 0.0, {60}, {"A", "B", "C"}},
      {"landing exactly fires once", 0.4, {10, 5, 0.001}, {"C"}},
      {"step by step", 0.1, {5, 5, 5, 5}, {"A", "B"}},
      {"backwards fires none", 0.6, {-30, -20}, {}},
      {"back and forth again fires again", 0.25, {-10, 10}, {"A"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> fired;
    auto* s = StraightWithTriggers(fired);
    auto* f = NewFollower(s);
    f->SetPercent(c.from);
    EXPECT_TRUE(fired.empty()) << "jumping fires nothing";
    for (double m : c.moves) f->Move(m);
    EXPECT_EQ(fired, c.expected);
  }
}

TEST_F(SplineTest, TriggersOnAClosedTrackFireAcrossTheSeam) {
  std::vector<std::string> fired;
  auto* s = NewSpline(Circle(10, 16), true);
  for (auto [p, name] : {std::pair{0.05, "after seam"}, {0.95, "before seam"}})
    s->AddTrigger(p, name).onCross.AddListener([&fired, n = std::string(name)] { fired.push_back(n); });
  auto* f = NewFollower(s);
  f->SetPercent(0.9);
  // Going 0.2 of the lap from 0.9 reaches 1.1, which wraps to 0.1 and passes 0.95 before 0.05.
  double moved = f->Move(s->length() * 0.2);
  EXPECT_NEAR(moved, s->length() * 0.2, 1e-6);
  EXPECT_NEAR(f->GetPercent(), 0.1, 1e-9);
  EXPECT_EQ(fired, (std::vector<std::string>{"before seam", "after seam"}));
}

TEST_F(SplineTest, TriggerCallsSetInContent) {
  // The trigger sits at 25 m of a 50 m track and switches Marker off through a content call. The
  // tram's "." reference leads to the TrackSpline on the root object.
  engine::Json tree = engine::Json::parse(R"({
    "name": "Level",
    "components": [{"type": "TrackSpline", "fields": {
      "points": [[0,0,0],[50,0,0]],
      "triggers": [{"name": "PickUp", "percent": 0.5,
                    "onCross": [{"target": {"ref": "Marker"}, "op": "SetActive", "arg": false}]}]}}],
    "children": [
      {"name": "Marker"},
      {"name": "Tram", "components": [{"type": "TrackFollower", "fields": {
        "spline": {"ref": ".", "component": "TrackSpline"}, "followSpeed": 10, "followMode": "Uniform"}}]}]
  })");
  std::vector<engine::ContentError> errors;
  GameObject* root = engine::ContentLoader::LoadTree(tree, "level.json", nullptr, errors);
  ASSERT_NE(root, nullptr);
  for (auto& e : errors) ADD_FAILURE() << e.ToString();
  world->ActivateCreated({root});
  GameObject* marker = root->transform()->Find("Marker")->gameObject();
  // At 10 m/s, 2.4 s brings the tram to 24 m, just short of the trigger, and the next 0.2 s takes
  // it to 26 m.
  Seconds(2.4, 0.1);
  EXPECT_TRUE(marker->activeSelf());
  Seconds(0.2, 0.1);
  EXPECT_FALSE(marker->activeSelf());
}

TEST_F(SplineTest, FollowerMovesAtItsSpeedInLateUpdateAndStopsAtTheEnd) {
  auto* s = NewSpline({{0, 0, 0}, {100, 0, 0}});
  auto* f = NewFollower(s);
  f->followSpeed = -10;  // the sign is ignored
  f->positionOffset = {0, 1, 0};
  // Ten frames of 0.1 s at 10 m/s make 10 m.
  Frames(10, 0.1);
  EXPECT_NEAR(f->GetDistance(), 10.0, 1e-4);
  EXPECT_NEAR(f->transform()->position().x, 10.f, 1e-3f);
  EXPECT_NEAR(f->transform()->position().y, 1.f, 1e-4f);
  EXPECT_NEAR(f->transform()->forward().x, 1.f, 1e-4f);

  f->follow = false;
  Frames(10, 0.1);
  EXPECT_NEAR(f->GetDistance(), 10.0, 1e-4) << "the follow switch stops it at once";

  f->follow = true;
  // Pairs of track fraction and speed factor. Two keys only 0.0001 apart make a near step at
  // halfway, so from 60 m one second at half of 10 m/s ends at 65 m.
  f->speedProfile = {{0.0, 1.f}, {0.5, 1.f}, {0.5001, 0.5f}, {1.0, 0.5f}};
  f->SetPercent(0.6);
  Frames(10, 0.1);
  EXPECT_NEAR(f->GetDistance(), 65.0, 1e-3) << "the profile halves the speed past halfway";

  int ends = 0;
  f->onEndReached.AddListener([&] { ++ends; });
  f->SetPercent(0.95);
  EXPECT_NEAR(f->Move(10), 5.0, 1e-6) << "moves only as far as the end";
  // Already at the end, a further move covers nothing and does not raise onEndReached again.
  EXPECT_EQ(f->Move(10), 0.0);
  EXPECT_EQ(ends, 1);
}

// The shape a game's drive rule takes: its own speed, set by the game.
class ThrottleFollower : public TrackFollower {
 public:
  float speedNow = 0;
  int steps = 0;

 protected:
  // The base class decides when a step is due and this override only chooses the distance. Going
  // through Move keeps the track's own rules, such as stopping at the end.
  void FollowStep(float dt) override {
    ++steps;
    Move(speedNow * dt);
  }
};

TEST_F(SplineTest, DerivedFollowerDrivesWithItsOwnRule) {
  auto* s = NewSpline({{0, 0, 0}, {100, 0, 0}});
  auto* f = GameObject::Create("Tram")->AddComponent<ThrottleFollower>();
  f->SetSpline(s, false);
  f->speedNow = 4;
  Frames(5, 0.1);
  EXPECT_NEAR(f->GetDistance(), 2.0, 1e-4);
  f->follow = false;
  Frames(5, 0.1);
  EXPECT_EQ(f->steps, 5) << "no step while the follow switch is off";
  // timeScale is global, so it goes back to 1 straight after the paused frames.
  engine::Time::timeScale = 0;
  f->follow = true;
  Frames(5, 0.1);
  engine::Time::timeScale = 1;
  EXPECT_NEAR(f->GetDistance(), 2.0, 1e-4) << "paused game time moves nothing";
}

TEST_F(SplineTest, AttachingProjectsTheObjectOntoTheTrack) {
  auto* s = NewSpline({{0, 0, 0}, {100, 0, 0}});
  auto* f = GameObject::Create("Tram")->AddComponent<TrackFollower>();
  f->transform()->SetPosition({30, 0, 4});
  f->SetSpline(s);
  // The object stands at x = 30, 4 m beside a 100 m track, so it attaches at 0.3 and its z is
  // pulled to 0.
  EXPECT_NEAR(f->GetPercent(), 0.3, 1e-4);
  EXPECT_NEAR(f->transform()->position().z, 0.f, 1e-4f);
}

}  // namespace

namespace {

// Track settings from content that would never finish (a step of zero or
// less, a track millions of pieces long) build no track and say why; an
// ordinary track is built with bounds around all of it.
TEST_F(SplineTest, TrackMeshRefusesStepsThatWouldNeverFinish) {
  struct Case {
    float sleeperSpacing, railStep, scale;
    bool builds;
  };
  // NaN needs a row of its own because it compares false with everything, so a test for "zero or
  // less" alone would let it through. The last row must build, which shows that the refusals come
  // from the settings and not from the setup.
  for (const Case& c : {Case{0.f, 4.f, 1.f, false}, Case{1.f, -1.f, 1.f, false}, Case{NAN, 4.f, 1.f, false},
                        Case{1.f, 4.f, 1e30f, false}, Case{1.f, 4.f, 1.f, true}}) {
    SCOPED_TRACE(std::to_string(c.sleeperSpacing) + " " + std::to_string(c.railStep) + " " +
                 std::to_string(c.scale));
    TrackSpline* s = NewSpline({{0, 0, 0}, {40, 0, 0}, {100, 0, 0}});
    s->transform()->SetLocalScale({c.scale, c.scale, c.scale});
    auto* filter = s->gameObject()->AddComponent<engine::MeshFilter>();
    auto* mesh = s->gameObject()->AddComponent<TrackMesh>();
    mesh->sleeperSpacing = c.sleeperSpacing;
    mesh->railStep = c.railStep;
    mesh->Build();
    EXPECT_EQ(filter->mesh != nullptr, c.builds);
    if (c.builds) {
      // The track runs from x = 0 to 100, so the bounds must reach close to both ends.
      EXPECT_GT(filter->mesh->bounds().max().x, 99.f);
      EXPECT_LT(filter->mesh->bounds().min().x, 1.f);
    } else {
      EXPECT_TRUE(log.Contains(engine::LogType::Error, "no track is built"));
    }
    engine::Object::DestroyImmediate(s->gameObject());
  }
}

TEST_F(SplineTest, HugeSamplesPerSegmentIsCappedNotOverflowed) {
  // The largest int would overflow once multiplied by a number of segments, while the smallest and
  // zero would leave nothing to sample. Each must still give a usable track, though with looser
  // tolerances than the length test uses.
  for (int samples : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0}) {
    SCOPED_TRACE(samples);
    TrackSpline* s = NewSpline({{0, 0, 0}, {40, 0, 0}, {100, 0, 0}});
    s->samplesPerSegment = samples;
    EXPECT_NEAR(s->length(), 100.0, 0.5);
    EXPECT_NEAR(s->GetPoint(0.5).x, 50.f, 1.f);
    engine::Object::DestroyImmediate(s->gameObject());
  }
}

}  // namespace
