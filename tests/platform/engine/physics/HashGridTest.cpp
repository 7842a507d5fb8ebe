#include <gtest/gtest.h>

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

}  // namespace
