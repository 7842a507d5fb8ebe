#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engine/physics/HashGrid.h"

using engine::HashGrid;

namespace {

std::multiset<int> IdsIn(const HashGrid& g, const HashGrid::Range& r) {
  std::multiset<int> ids;
  g.Query(r, [&](int id, int, int, int) { ids.insert(id); });
  return ids;
}
HashGrid::Range Cell(int x, int z) { return {x, 0, z, x, 0, z}; }

// A game that plays level after level moves its traffic over ever new
// ground: the cells it leaves behind are dropped, while every cell still
// in use keeps its objects and is found by queries as before.
TEST(HashGridTest, ObjectsThatMoveOnLeaveNoTrailOfCells) {
  HashGrid g;
  const int standing = 1600;  // one per cell of a 40 x 40 block
  for (int i = 0; i < standing; ++i) g.Insert(i, Cell(i % 40, i / 40));
  const int mover = 100000;
  HashGrid::Range at = Cell(1000, 7);
  g.Insert(mover, at);
  const int crossed = 50000;
  for (int x = 1001; x <= 1000 + crossed; ++x) {
    g.Remove(mover, at);
    at = Cell(x, 7);
    g.Insert(mover, at);
  }
  EXPECT_LT(g.cellCount(), size_t(crossed) / 5) << "the trail of empty cells is dropped";

  int misplaced = 0;
  for (int i = 0; i < standing; ++i) misplaced += IdsIn(g, Cell(i % 40, i / 40)) != std::multiset<int>{i};
  EXPECT_EQ(misplaced, 0) << "standing objects stay in their cells";
  EXPECT_EQ(IdsIn(g, {0, 0, 0, 39, 0, 39}).size(), size_t(standing)) << "a range query finds each once";
  EXPECT_EQ(IdsIn(g, at), std::multiset<int>{mover});
  EXPECT_TRUE(IdsIn(g, Cell(1000 + crossed / 2, 7)).empty()) << "nothing is left where the mover was";

  // Emptied altogether, then filled elsewhere: only the new cells remain.
  for (int i = 0; i < standing; ++i) g.Remove(i, Cell(i % 40, i / 40));
  g.Remove(mover, at);
  for (int i = 0; i < 5000; ++i) g.Insert(i, Cell(-3000 - i, -50));
  EXPECT_LE(g.cellCount(), 5000u + 1u);
  EXPECT_EQ(IdsIn(g, {-8000, 0, -50, -3000, 0, -50}).size(), 5000u);
  EXPECT_TRUE(IdsIn(g, {0, 0, 0, 39, 0, 39}).empty());
}

// A crowded stop: many ids in one cell, taken out from the middle and the
// ends, and kept through the table's rebuild when a mover's trail of cells
// is dropped.
TEST(HashGridTest, ACrowdedCellKeepsEveryIdThroughRemovalsAndRebuilds) {
  HashGrid g;
  const HashGrid::Range stop = Cell(3, 3);
  for (int i = 0; i < 40; ++i) g.Insert(i, stop);
  std::multiset<int> expected;
  for (int i = 0; i < 40; ++i)
    if (i % 3 == 0)
      g.Remove(i, stop);
    else
      expected.insert(i);
  g.Remove(999, stop);  // not there: nothing changes
  EXPECT_EQ(IdsIn(g, stop), expected);

  HashGrid::Range at = Cell(100, 0);
  g.Insert(1000, at);
  for (int x = 101; x <= 20100; ++x) {
    g.Remove(1000, at);
    at = Cell(x, 0);
    g.Insert(1000, at);
  }
  EXPECT_LT(g.cellCount(), 5000u) << "the trail was dropped";
  EXPECT_EQ(IdsIn(g, stop), expected);
  for (int i = 40; i < 60; ++i) g.Insert(i, stop), expected.insert(i);
  EXPECT_EQ(IdsIn(g, stop), expected);
}

// Bounds beyond the cells the keys can name land in the edge cells on their
// own side; bounds that are no number land in the lowest.
TEST(HashGridTest, FarAndBrokenBoundsLandInTheEdgeCells) {
  HashGrid g(4.f);
  const int edge = (1 << 20) - 1;
  const float nan = std::nanf("");
  struct Bounds {
    const char* name;
    engine::Vector3 lo, hi;
    HashGrid::Range expected;
  };
  const Bounds cases[] = {
      {"near", {-1, 0, 3.9f}, {4, 0.5f, 8}, {-1, 0, 0, 1, 0, 2}},
      {"far on both sides", {-1e12f, -1e30f, 1e12f}, {1e12f, 1e30f, 1e12f}, {-edge, -edge, edge, edge, edge, edge}},
      {"from the edge on", {5e6f, 0, 0}, {1e10f, 0, 0}, {edge, 0, 0, edge, 0, 0}},
      {"no number", {nan, 0, 0}, {nan, 0, 0}, {-edge, 0, 0, -edge, 0, 0}},
  };
  for (const Bounds& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(g.RangeOf(c.lo, c.hi), c.expected);
  }
}

}  // namespace
