#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/core/Math.h"

namespace engine {

// Buckets of proxy ids by the cells of a uniform grid that their bounds
// touch. Only proxies whose cells change are moved, so objects that stand
// still or creep within their cells cost nothing here. A cell that empties
// keeps its bucket for the next object to pass; once empty cells far
// outnumber used ones (the objects have moved on, or the level that was
// there is gone) the table is rebuilt with the used cells only, so the grid
// stays the size of what is in it, not of every place anything ever was.
class HashGrid {
 public:
  struct Range {
    int x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;
    bool operator==(const Range&) const = default;
    long long Count() const { return (long long)(x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1); }
  };

  explicit HashGrid(float cellSize = 4.f) : cell_(cellSize), inv_(1.f / cellSize) {}
  float cellSize() const { return cell_; }

  Range RangeOf(Vector3 lo, Vector3 hi) const;
  void Insert(int id, const Range& r);
  void Remove(int id, const Range& r);
  void Clear();
  // Cells with a bucket, used or empty.
  size_t cellCount() const { return cells_.size(); }

  // Calls f(id, cellX, cellY, cellZ) for every entry in the cells of `r`.
  template <class F>
  void Query(const Range& r, F&& f) const {
    for (int z = r.z0; z <= r.z1; ++z)
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
          int c = Find(Key(x, y, z));
          if (c < 0) continue;
          for (int id : cells_[size_t(c)]) f(id, x, y, z);
        }
  }

 private:
  static uint64_t Key(int x, int y, int z) {
    auto p = [](int v) { return uint64_t(uint32_t(v + (1 << 20)) & 0x1FFFFFu); };
    return p(x) | (p(y) << 21) | (p(z) << 42);
  }
  size_t Slot(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  int Find(uint64_t key) const;
  int FindOrAdd(uint64_t key);
  void Grow();
  // Makes the tables `size` slots (2 to the power 64 - `shift`) and puts
  // each key of `keys` in them, pointing at the cell of the same place in
  // `cells`; kEmpty keys are skipped.
  void Rehash(size_t size, int shift, const std::vector<uint64_t>& keys, const std::vector<int>& cells);
  void DropEmptyCells();
  // Below this many cells, empty ones are never dropped.
  static constexpr size_t kKeptCells = 4096;

  [[maybe_unused]] float cell_;
  float inv_;
  static constexpr uint64_t kEmpty = ~0ull;
  std::vector<uint64_t> keys_ = std::vector<uint64_t>(64, kEmpty);
  std::vector<int> slots_ = std::vector<int>(64, -1);
  int shift_ = 64 - 6;
  std::vector<std::vector<int>> cells_;
  size_t usedCells_ = 0;  // cells holding at least one id
};

}  // namespace engine
