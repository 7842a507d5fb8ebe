/*
 * Checks when component callbacks run, when destroyed objects vanish, and how delayed calls,
 * messages, lookups and transforms behave. Most tests build recorders with Make, step the world
 * with Frames or Seconds, and compare the shared journal or a hit counter with what is expected.
 * Journal comparisons cover everything since the last clear, so a test clears it just before the
 * step it wants to look at. A new recorder's Awake and OnEnable are already in the journal when
 * Make returns.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class LifecycleTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterRecorders();
    Journal().clear();
  }
  // Object and recorder get the same name, so journal lines and Find lookups can be matched.
  // Without a parent the object becomes a root.
  Recorder* Make(const std::string& label, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(label, parent ? parent->transform() : nullptr);
    auto* r = g->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
};

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateAlsoForObjectsMadeDuringAFrame) {
  // AddComponent on an active object runs Awake and OnEnable at once, with
  // the label still at its default.
  Recorder* a = Make("a");
  Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));

  struct Spawner : Component {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      GameObject::Create("late")->AddComponent<Recorder>()->label = "late";
    }
  };
  a->gameObject()->AddComponent<Spawner>();
  Journal().clear();
  Frames(1);  // the spawner starts now and makes "late" during its first Update
  Frames(2);
  // startAt keeps the last Start seen and firstUpdate the first Update. With starts equal to 1
  // there is no other Start, so the comparison at the end covers the whole run.
  int starts = 0, firstUpdate = -1, startAt = -1;
  for (int i = 0; i < int(Journal().size()); ++i) {
    if (Journal()[size_t(i)] == "late.Start") {
      ++starts;
      startAt = i;
    }
    if (Journal()[size_t(i)] == "late.Update" && firstUpdate < 0) firstUpdate = i;
  }
  EXPECT_EQ(starts, 1);
  ASSERT_GE(firstUpdate, 0);
  EXPECT_LT(startAt, firstUpdate);
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenFirstEnabled) {
  Recorder* a = Make("a");
  // OnEnable has already run inside Make, but Start waits for a frame in which the component is
  // enabled. Disabling it before the first frame therefore holds Start back for as long as it
  // stays disabled.
  a->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Start"), 0);
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Start"), 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Update"), 1);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
  Recorder* p = Make("p");
  Recorder* c = Make("c", p->gameObject());
  Frames(1);
  Journal().clear();
  p->gameObject()->SetActive(false);
  // No frame has run since SetActive, so the callbacks happen inside the call itself, parent
  // before child.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(c->gameObject()->activeInHierarchy());
  Frames(1);
  EXPECT_EQ(Journal().size(), 2u) << "inactive objects get no Update";
  Journal().clear();
  p->gameObject()->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, ExecutionOrderRunsEarlyTypesFirstAndHierarchyOrderWithinAType) {
  // B stands between A and C in the tree but has the early type, so type order and tree order give
  // different results.
  const char* scene = R"({"name": "Root", "children": [
      {"name": "A", "components": [{"type": "Recorder", "fields": {"label": "A"}}]},
      {"name": "B", "components": [{"type": "EarlyRecorder", "fields": {"label": "B"}}]},
      {"name": "C", "components": [{"type": "Recorder", "fields": {"label": "C"}}]}]})";
  std::vector<ContentError> errors;
  GameObject* root = ContentLoader::LoadTree(Json::parse(scene), "order.json", nullptr, errors);
  ASSERT_TRUE(root) << (errors.empty() ? "" : errors[0].ToString());
  // Loading runs no callbacks; they start here, when the labels have been read, which is why even
  // Awake is logged as "B.Awake" and not "r.Awake". Each phase finishes for the whole tree before
  // the next begins.
  world->ActivateCreated({root});
  Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"B.Awake", "A.Awake", "C.Awake", "B.OnEnable", "A.OnEnable",
                                                 "C.OnEnable", "B.Start", "A.Start", "C.Start", "B.Update",
                                                 "A.Update", "C.Update", "B.LateUpdate", "A.LateUpdate",
                                                 "C.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredTakesChildrenAndNullsReferences) {
  Recorder* p = Make("p");
  Recorder* c = Make("c", p->gameObject());
  Ref<GameObject> parentRef = p->gameObject();
  Ref<Recorder> childRef = c;
  Frames(1);
  Journal().clear();

  Object::Destroy(p->gameObject());
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  EXPECT_EQ(GameObject::Find("p"), nullptr) << "but no longer found";
  Frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(parentRef == nullptr);
  // No Update appears, although a frame ran: objects marked for destruction are skipped. The whole
  // tree is disabled before the first OnDestroy.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsScaledTime) {
  Recorder* a = Make("a");
  Ref<GameObject> ref = a->gameObject();
  Object::Destroy(a->gameObject(), 1.0f);
  Seconds(0.5);
  EXPECT_TRUE(ref);
  // Half of the one-second delay has passed. Two unscaled seconds at scale 0 add nothing, and the
  // last 0.6 makes 1.1 scaled seconds, just past the limit.
  Time::timeScale = 0;
  Seconds(2);
  EXPECT_TRUE(ref) << "paused time does not count";
  Time::timeScale = 1;
  Seconds(0.6);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InvokeCallsByNameAfterScaledTimeAndIsDroppedWithItsComponent) {
  Recorder* a = Make("a");
  a->Invoke("Hit", 0.5f);
  EXPECT_TRUE(a->IsInvoking("Hit"));
  Seconds(0.4);
  EXPECT_EQ(a->hits, 0);
  Seconds(0.2);
  EXPECT_EQ(a->hits, 1);

  Recorder* b = Make("b");
  b->Invoke("Hit", 0.5f);
  Ref<Recorder> bref = b;
  // Destroys just the component. Its pending Invoke must go with it, or the timer would call into
  // a dead object half a second later.
  Object::Destroy(b);
  Seconds(1);
  EXPECT_FALSE(bref);  // and nothing crashed calling into it

  a->Invoke("NoSuchOp", 0.1f);
  // Checked before another frame runs, so the name is looked up when Invoke is called and not when
  // the delay ends.
  EXPECT_TRUE(log.Contains(LogType::Warning, "NoSuchOp"));
  a->InvokeRepeating("Hit", 0.1f, 0.1f);
  Seconds(0.55);
  a->CancelInvoke("Hit");
  int n = a->hits;
  Seconds(0.5);
  EXPECT_EQ(a->hits, n);
  // One hit is left from the first Invoke. Calls at 0.1, 0.2, 0.3, 0.4 and 0.5 s fit into 0.55 s;
  // asking for four of the five leaves room for frame steps that do not land on those times.
  EXPECT_GE(n, 1 + 4);
}

TEST_F(LifecycleTest, SendMessageReachesEveryComponentWithTheOperation) {
  Recorder* a = Make("a");
  auto* second = a->gameObject()->AddComponent<Recorder>();
  a->gameObject()->SendMessage("Add", 3);
  EXPECT_EQ(a->hits, 3);
  EXPECT_EQ(second->hits, 3);
  // The argument's type is checked before the call: a string for an int operation gives a warning
  // and leaves the counter alone.
  a->gameObject()->SendMessage("Add", std::string("wrong"));
  EXPECT_EQ(a->hits, 3);
  EXPECT_TRUE(log.Contains(LogType::Warning, "takes int"));
}

TEST_F(LifecycleTest, FindSeesActiveObjectsOnlyAndTagsAndTypes) {
  Recorder* a = Make("a");
  a->gameObject()->tag = "Player";
  Recorder* b = Make("b", a->gameObject());
  EXPECT_EQ(GameObject::Find("b"), b->gameObject());
  EXPECT_EQ(GameObject::Find("a/b"), b->gameObject());
  EXPECT_EQ(GameObject::FindWithTag("Player"), a->gameObject());
  a->gameObject()->SetActive(false);
  EXPECT_EQ(GameObject::Find("b"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  // The search skips inactive objects unless passed true. Here b counts as inactive too, through
  // its parent.
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 0u);
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, TransformWorldPoseFollowsParents) {
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c", p->transform());
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetEulerAngles({0, 90, 0});
  p->transform()->SetLocalScale({2, 2, 2});
  c->transform()->SetLocalPosition({0, 0, 1});
  Vector3 w = c->transform()->position();
  // The child's local offset (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2,
  // 0, 0), then moved by the parent's 10, giving x = 12 and z = 0.
  EXPECT_NEAR(w.x, 12, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  // Reparenting keeps the world pose.
  c->transform()->SetParent(nullptr);
  EXPECT_NEAR(c->transform()->position().x, 12, 1e-4);
  // With no parent left, the child's own local values must take over the parent's yaw of 90 and
  // scale of 2.
  EXPECT_NEAR(c->transform()->eulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(c->transform()->localScale().x, 2, 1e-4);
  Vector3 e = Quaternion::Euler(30, 200, -45).eulerAngles();
  Quaternion back = Quaternion::Euler(e);
  // Different Euler triples can describe one rotation, so the round trip is compared by the angle
  // between the rotations and not number by number.
  EXPECT_LT(Quaternion::Angle(back, Quaternion::Euler(30, 200, -45)), 0.01f);
}

}  // namespace
