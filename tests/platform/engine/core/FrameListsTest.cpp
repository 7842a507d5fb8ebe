// The world's per-callback lists, cached active flags, routine slots and
// batched destruction: the bookkeeping that makes a frame cheap must never
// change what runs.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// The journal is one process-wide list, so set-up empties it; otherwise lines left by an earlier
// test would show up in the exact comparisons below.
class FrameListsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterRecorders();
    Journal().clear();
  }
};

// Update only through a base that is not Component itself.
class Counter : public Component {
 public:
  int updates = 0, lates = 0;
  void Update() override { ++updates; }
};
class DerivedCounter : public Counter {
 public:
  void LateUpdate() override { ++lates; }
};
class Quiet : public Component {};

TEST_F(FrameListsTest, OnlyOverridersAreDispatchedWhateverWayTheyAreMade) {
  static_assert(CallbacksOverriddenBy<Quiet>() == 0);
  static_assert(CallbacksOverriddenBy<Counter>() == kUpdateCallback);
  // LateUpdate is the class's own and Update comes from Counter; the mask has to hold both, or an
  // inherited override would silently stop being called.
  static_assert(CallbacksOverriddenBy<DerivedCounter>() == (kUpdateCallback | kLateUpdateCallback));
  RegisterType<DerivedCounter>("DerivedCounter");
  auto* direct = GameObject::Create("direct")->AddComponent<DerivedCounter>();
  // Made by name, as content does.
  auto* byName = static_cast<DerivedCounter*>(
      GameObject::Create("named")->AddComponent(*TypeRegistry::Get().Find("DerivedCounter")));
  ASSERT_NE(byName, nullptr);
  GameObject::Create("quiet")->AddComponent<Quiet>();
  // Read before a frame has run, so it counts what AddComponent itself put on the list: the two
  // DerivedCounters, without Quiet.
  size_t listed = world->updateListSize();
  Frames(3);
  for (auto* c : {direct, byName}) {
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(c->lates, 3);
  }
  EXPECT_EQ(listed, 2u) << "a component without Update is not walked every frame";
}

TEST_F(FrameListsTest, ActiveFlagFollowsReparentingAndDeactivatedAncestors) {
  GameObject* off = GameObject::Create("off");
  GameObject* on = GameObject::Create("on");
  off->SetActive(false);
  GameObject* child = GameObject::Create("child", on->transform());
  GameObject* grandchild = GameObject::Create("grandchild", child->transform());
  auto* c = grandchild->AddComponent<Counter>();
  Frames(1);
  EXPECT_EQ(c->updates, 1);

  // The move changes no active flag on child or grandchild. The cached hierarchy state must still
  // be recomputed down the whole moved subtree, since the Counter sits two levels below the
  // inactive object.
  child->transform()->SetParent(off->transform());
  EXPECT_FALSE(grandchild->activeInHierarchy());
  Frames(2);
  EXPECT_EQ(c->updates, 1) << "under an inactive parent nothing updates";

  off->SetActive(true);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  Frames(1);
  EXPECT_EQ(c->updates, 2);

  // With child switched off itself, cycling its parent off and on must not revive the subtree: an
  // object is active in the hierarchy when its own flag and those of its ancestors are all on.
  child->SetActive(false);
  off->SetActive(false);
  off->SetActive(true);
  EXPECT_FALSE(grandchild->activeInHierarchy()) << "its own parent is still off";
  child->transform()->SetParent(nullptr);
  child->SetActive(true);
  EXPECT_TRUE(grandchild->activeInHierarchy());
}

TEST_F(FrameListsTest, DestroyedAndAddedComponentsKeepTheOrderOfTheRest) {
  std::vector<Recorder*> rs;
  for (const char* label : {"a", "b", "c", "d"}) {
    auto* r = GameObject::Create(label)->AddComponent<Recorder>();
    r->label = label;
    rs.push_back(r);
  }
  Frames(1);
  // Two removals of different kinds: b's whole object goes at the end of the frame, while c loses
  // just its component, at once.
  Object::Destroy(rs[1]->gameObject());
  Object::DestroyImmediate(rs[2]);
  auto* e = GameObject::Create("e")->AddComponent<EarlyRecorder>();
  e->label = "e";
  Frames(1);
  // The frame before this one absorbs the removals and e's Start, so the journal compared below
  // holds one settled frame. There e leads although it was added last, because its type has
  // execution order -100, and a still comes before d.
  Journal().clear();
  Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"e.Update", "a.Update", "d.Update", "e.LateUpdate", "a.LateUpdate",
                                                 "d.LateUpdate"}));
}

TEST_F(FrameListsTest, ARoutineHandleNeverStopsTheRoutineThatReusedItsSlot) {
  auto* owner = GameObject::Create("runner")->AddComponent<Runner>();
  int ticks = 0;
  Coroutine first = owner->StartCoroutine([]() -> Routine { co_await NextFrame{}; }());
  Frames(2);  // the first one ends; its slot is free again
  // The counter is passed as a parameter because a coroutine copies its parameters into its own
  // frame. The lambda object is a temporary that is gone after this statement, so a capture would
  // be read after its end.
  Coroutine second = owner->StartCoroutine([](int* n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++*n;
    }
  }(&ticks));
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  // The handle is stale by now. If it were matched by slot alone it would stop the second routine,
  // and ticks would stay at 0 instead of reaching 3.
  owner->StopCoroutine(first);
  Frames(3);
  EXPECT_EQ(ticks, 3);
  owner->StopCoroutine(second);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(world->runningRoutineCount(), 0);
}

TEST_F(FrameListsTest, OwnersStopOnlyTheirOwnRoutinesWhenDestroyedMidFrame) {
  std::vector<Runner*> owners;
  // Sized once and not grown afterwards, because the routines keep pointers to its elements.
  std::vector<int> ticks(6, 0);
  for (int i = 0; i < 6; ++i) {
    owners.push_back(GameObject::Create("o" + std::to_string(i))->AddComponent<Runner>());
    for (int k = 0; k < 2; ++k)
      owners.back()->StartCoroutine([](int* n) -> Routine {
        for (;;) {
          co_await NextFrame{};
          ++*n;
        }
      }(&ticks[size_t(i)]));
  }
  Frames(1);
  // Three ways to lose routines, between the same two frames: deferred destruction, immediate
  // destruction and an explicit stop.
  Object::Destroy(owners[1]->gameObject());
  Object::DestroyImmediate(owners[4]->gameObject());
  owners[3]->StopAllCoroutines();
  Frames(2);
  // Two routines per owner give 2 ticks in the first frame. Owners 0, 2 and 5 run for three frames
  // and reach 6; owners 1, 3 and 4 stay at 2, so even a merely pending Destroy allows no further
  // tick. The three survivors keep 3 * 2 = 6 routines.
  EXPECT_EQ(ticks, (std::vector<int>{6, 2, 6, 2, 2, 6}));
  EXPECT_EQ(world->runningRoutineCount(), 6);
}

// Every root of a batch hears its callbacks before any later root's
// references go null, as if each were destroyed alone.
TEST_F(FrameListsTest, DestroyingManyRootsAtOnceRunsCallbacksTreeByTree) {
  // The override replaces Recorder's OnDestroy entry and tests peer at that very moment, so the
  // journal shows whether the other object had already gone null.
  struct Watcher : Recorder {
    void OnDestroy() override {
      Journal().push_back(label + (peer ? ".OnDestroy sees peer" : ".OnDestroy peer gone"));
    }
  };
  auto* a = GameObject::Create("a")->AddComponent<Watcher>();
  auto* b = GameObject::Create("b")->AddComponent<Watcher>();
  auto* child = GameObject::Create("child", b->transform())->AddComponent<Watcher>();
  a->label = "a";
  b->label = "b";
  child->label = "child";
  a->peer = b;
  b->peer = a;
  child->peer = a;
  Frames(1);
  Journal().clear();
  // Both calls come before the same frame, so a and b end in one batch. Since they point at each
  // other, the order shows: a still sees b, but b and its child find a gone.
  Object::Destroy(a->gameObject());
  Object::Destroy(b->gameObject());
  Frames(1);
  // Objects on their way out no longer update in the frame that ends them.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy sees peer", "b.OnDisable",
                                                 "child.OnDisable", "b.OnDestroy peer gone",
                                                 "child.OnDestroy peer gone"}));
  EXPECT_EQ(world->activeScene().rootCount(), 0);
  EXPECT_TRUE(world->AllObjects().empty());
}

}  // namespace
