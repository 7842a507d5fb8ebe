// State a class keeps for all its instances lives in the world: each world
// starts from the declared value, and nothing one leaves reaches the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/WorldLocal.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

WorldLocal<std::vector<std::string>> g_seen;
WorldLocal<bool> g_gateOpen{true};
WorldRef<GameObject> g_main;

// A value whose destructor reads another slot, as a list of live objects
// that asks the manager on its way out.
struct Farewell {
  std::vector<std::string>* log = nullptr;
  ~Farewell() {
    if (log) log->push_back(g_gateOpen ? "open" : "shut");
  }
};
WorldLocal<Farewell> g_farewell;

class WorldLocalTest : public WorldTest {};

TEST_F(WorldLocalTest, EachWorldStartsFromTheDeclaredValue) {
  g_seen->push_back("first game");
  g_gateOpen = false;
  GameObject* obj = GameObject::Create("Main");
  g_main = obj;
  ASSERT_EQ(g_main.get(), obj);

  world.reset();
  world = std::make_unique<World>(std::make_unique<VirtualClock>());
  EXPECT_TRUE(g_seen->empty());
  EXPECT_TRUE(g_gateOpen);
  EXPECT_FALSE(g_main);
  GameObject* second = GameObject::Create("Main");
  g_main = second;
  EXPECT_EQ(g_main.get(), second);
}

TEST_F(WorldLocalTest, WithNoWorldOpenWritesGoWhereNoWorldSeesThem) {
  world.reset();
  g_seen->push_back("between games");
  g_gateOpen = false;
  EXPECT_EQ(g_seen->size(), 1u) << "the stand-in holds what was written";
  world = std::make_unique<World>(std::make_unique<VirtualClock>());
  EXPECT_TRUE(g_seen->empty());
  EXPECT_TRUE(g_gateOpen);
}

TEST_F(WorldLocalTest, AValueClosingWithTheWorldReadsTheStandInOfTheOthers) {
  std::vector<std::string> said;
  g_farewell->log = &said;
  g_gateOpen = false;
  world.reset();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "open") << "the closing world's values are gone by then";
  world = std::make_unique<World>(std::make_unique<VirtualClock>());
}

}  // namespace
