// Overlaps that end because something was switched off or destroyed, and
// callbacks that change the world while events are being delivered. Run
// these under the sanitizer build: a call into a freed receiver shows there.
#include <algorithm>

#include "PhysicsTestSupport.h"

using namespace engine;

namespace {

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class TriggerRobustnessTest : public PhysicsTest {};

struct EndCase {
  const char* name;
  std::function<void(GameObject* tram, GameObject* coin)> act;
  std::vector<std::string> expected;  // events of the frame the action lands in
};

TEST_F(TriggerRobustnessTest, EndingAnOverlapSendsExitOnceToTheSideThatRemains) {
  const std::vector<EndCase> cases = {
      {"coin collider disabled",
       [](GameObject*, GameObject* coin) { coin->GetComponent<BoxCollider>()->SetEnabled(false); },
       {"Tram Exit Coin"}},
      {"coin object deactivated", [](GameObject*, GameObject* coin) { coin->SetActive(false); }, {"Tram Exit Coin"}},
      {"coin destroyed", [](GameObject*, GameObject* coin) { Object::Destroy(coin); }, {"Tram Exit Coin"}},
      {"coin collider destroyed",
       [](GameObject*, GameObject* coin) { Object::Destroy(coin->GetComponent<BoxCollider>()); },
       {"Tram Exit Coin"}},
      {"coin destroyed at once",
       [](GameObject*, GameObject* coin) { Object::DestroyImmediate(coin); },
       {"Tram Exit Coin"}},
      {"tram collider disabled",
       [](GameObject* tram, GameObject*) { tram->GetComponent<BoxCollider>()->SetEnabled(false); },
       {"Coin Exit Tram"}},
      {"tram parent deactivated",
       [](GameObject* tram, GameObject*) { tram->Parent()->SetActive(false); },
       {"Coin Exit Tram"}},
      {"tram tree destroyed",
       [](GameObject* tram, GameObject*) { Object::Destroy(tram->Parent()); },
       {"Coin Exit Tram"}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* holder = Make("Holder");
    GameObject* tram = Mover("Tram", {0, 0, 0});
    tram->transform()->SetParent(holder->transform());
    GameObject* coin = TriggerBox("Coin", {0.5f, 0, 0});
    Ref<GameObject> holderRef(holder), coinRef(coin);
    Frames(1);
    ASSERT_EQ(Take().size(), 2u);
    // Act from inside a frame, as game code would.
    c.act(tram, coin);
    Frames(1);
    auto got = Take();
    // The remaining side may still see a Stay in the step before a deferred destroy lands.
    std::erase_if(got, [](const std::string& s) { return s.find(" Stay ") != std::string::npos; });
    EXPECT_EQ(got, c.expected);
    Frames(3);
    got = Take();
    EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const std::string& s) {
      return s.find("Exit") != std::string::npos || s.find("Enter") != std::string::npos;
    }));
    if (holderRef) Object::DestroyImmediate(holderRef.get());
    if (coinRef) Object::DestroyImmediate(coinRef.get());
    events.clear();
  }
}

TEST_F(TriggerRobustnessTest, ReenablingStartsANewOverlap) {
  Mover("Tram", {0, 0, 0});
  GameObject* coin = TriggerBox("Coin", {0.5f, 0, 0});
  Frames(1);
  Take();
  coin->SetActive(false);
  coin->SetActive(true);
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Exit Coin", "Tram Enter Coin", "Coin Enter Tram"}));
}

TEST_F(TriggerRobustnessTest, CallbacksThatDestroyAddAndMoveDuringDelivery) {
  Mover("Tram", {0, 0, 0}, {6, 1, 1});
  std::vector<Ref<GameObject>> coins = {TriggerBox("C1", {-2, 0, 0}), TriggerBox("C2", {0, 0, 0}),
                                        TriggerBox("C3", {2, 0, 0})};
  // Whichever coin hears Enter first does everything at once: destroys the
  // next coin immediately, moves the one after away, adds a new coin under
  // the tram and queues its own destruction.
  std::string actor, destroyed, moved;
  for (size_t i = 0; i < coins.size(); ++i)
    coins[i]->GetComponent<EventRecorder>()->onEnter = [&, i](Collider*) {
      if (!actor.empty()) return;
      GameObject* self = coins[i].get();
      GameObject* victim = coins[(i + 1) % 3].get();
      GameObject* runner = coins[(i + 2) % 3].get();
      actor = self->name;
      destroyed = victim->name;
      moved = runner->name;
      Object::DestroyImmediate(victim);
      runner->transform()->SetPosition({20, 0, 0});
      GameObject* late = Make("Late", {1, 0, 0});
      late->AddComponent<BoxCollider>()->isTrigger = true;
      late->AddComponent<EventRecorder>();
      Object::Destroy(self);
    };
  Frames(1);
  auto got = Take();
  ASSERT_FALSE(actor.empty());
  auto count = [&got](const std::string& s) { return std::count(got.begin(), got.end(), s); };
  // Destroyed before its turn: nobody hears of it, not even an Exit.
  EXPECT_TRUE(std::none_of(got.begin(), got.end(),
                           [&](const std::string& s) { return s.find(destroyed) != std::string::npos; }));
  // The moved coin overlapped when the step began, so it still enters now.
  EXPECT_EQ(count(moved + " Enter Tram"), 1);
  EXPECT_EQ(count("Tram Enter " + moved), 1);
  EXPECT_EQ(count("Tram Enter " + actor), 1);
  // The actor is destroyed at the end of this frame: the tram hears Exit then, once.
  EXPECT_EQ(count("Tram Exit " + actor), 1);
  EXPECT_EQ(count(actor + " Exit Tram"), 0);

  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Exit " + moved, moved + " Exit Tram", "Tram Enter Late", "Late Enter Tram"}));
  Frames(1);
  EXPECT_EQ(Sorted(Take()), Sorted({"Tram Stay Late", "Late Stay Tram"}));
}

TEST_F(TriggerRobustnessTest, FirstSideSwitchingTheOtherOffEndsTheContactForBoth) {
  GameObject* tram = Mover("Tram", {0, 0, 0});
  GameObject* coin = TriggerBox("Coin", {0.5f, 0, 0});
  // Whichever side hears Enter first switches the other side's collider off.
  auto off = [](GameObject* other) {
    return [other](Collider*) { other->GetComponent<Collider>()->SetEnabled(false); };
  };
  tram->GetComponent<EventRecorder>()->onEnter = off(coin);
  coin->GetComponent<EventRecorder>()->onEnter = off(tram);
  Frames(1);
  auto got = Take();
  ASSERT_EQ(got.size(), 2u);
  std::string first = got[0].substr(0, got[0].find(' '));
  std::string other = first == "Tram" ? "Coin" : "Tram";
  EXPECT_EQ(got, (std::vector<std::string>{first + " Enter " + other, first + " Exit " + other}));
  Frames(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerRobustnessTest, ReceiverDeactivatingItsOwnBodyMidDelivery) {
  // The tram hits two obstacles in one step and the first hit switches the
  // whole tram off: the second obstacle's Enter is not delivered and no Exit
  // is owed for it; the first obstacle hears Exit.
  GameObject* tram = Mover("Tram", {0, 0, 0}, {6, 1, 1});
  GameObject* a = TriggerBox("A", {-2, 0, 0});
  TriggerBox("B", {2, 0, 0});
  a->GetComponent<EventRecorder>()->onEnter = [tram](Collider*) { tram->SetActive(false); };
  Frames(1);
  auto got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "A Enter Tram"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "A Exit Tram"), 1);
  EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const std::string& s) { return s[0] == 'B'; }));
  Frames(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerRobustnessTest, ClosingTheWorldDuringAnOverlapIsQuiet) {
  Mover("Tram", {0, 0, 0});
  TriggerBox("Coin", {0.5f, 0, 0});
  Frames(2);
  world.reset();
  // Whatever was delivered while closing went to live receivers (ASan checks);
  // the side closed second hears one Exit.
  EXPECT_EQ(std::count(events.begin(), events.end(), "Tram Exit Coin") +
                std::count(events.begin(), events.end(), "Coin Exit Tram"),
            1);
}

}  // namespace
