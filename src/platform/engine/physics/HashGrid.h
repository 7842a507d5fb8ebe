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
//
// A bucket keeps its ids in the order they came, the last one taken out
// replaced by the newest; a few ids live in the cell itself, so looking at
// a cell with few objects reads its slot and its cell and nothing more.
class HashGrid {
 public:
  struct Range {
    int x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;
    bool operator==(const Range&) const = default;
    long long Count() const { return (long long)(x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1); }
  };

  explicit HashGrid(float cellSize = 4.f) : cell_(cellSize), inv_(1.f / cellSize) {}
  float cellSize() const { return cell_; }

  Range RangeOf(const Vector3& lo, const Vector3& hi) const;
  void Insert(int id, const Range& r);
  void Remove(int id, const Range& r);
  void Clear();
  // Cells with a bucket, used or empty.
  size_t cellCount() const { return cells_.size(); }

  // Calls f(id, cellX, cellY, cellZ) for every entry in the cells of `r`,
  // cell by cell (z, then y, then x), each in its bucket's order. `f` must
  // not change the grid.
  template <class F>
  void Query(const Range& r, F&& f) const {
    Query(r, [](int, int, int) { return true; }, f);
  }
  // The same for the cells that keep(cellX, cellY, cellZ) lets through; the
  // others are not looked up.
  template <class Keep, class F>
  void Query(const Range& r, Keep&& keep, F&& f) const {
    ForCells(
        r, keep, [this](uint64_t key) { return Find(key); },
        [this, &f](int c, int x, int y, int z) {
          const Bucket& b = cells_[size_t(c)];
          for (const int *id = b.begin(), *end = b.end(); id != end; ++id) f(*id, x, y, z);
        });
  }

 private:
  // The ids of one cell: up to kInline of them in place, more on the heap.
  class Bucket {
   public:
    static constexpr uint32_t kInline = 4;
    Bucket() = default;
    Bucket(Bucket&& o) noexcept;
    Bucket& operator=(Bucket&& o) noexcept;
    Bucket(const Bucket&) = delete;
    Bucket& operator=(const Bucket&) = delete;
    ~Bucket();

    bool empty() const { return size_ == 0; }
    const int* begin() const { return cap_ > kInline ? heap_ : inline_; }
    const int* end() const { return begin() + size_; }
    void push_back(int id);
    // Takes `id` out, the last id taking its place; false if it is not here.
    bool erase(int id);

   private:
    int* data() { return cap_ > kInline ? heap_ : inline_; }
    uint32_t size_ = 0, cap_ = kInline;
    union {
      int inline_[kInline];
      int* heap_;
    };
  };
  struct Slot {
    uint64_t key;
    int cell;
  };

  // Calls f(cell, x, y, z) for the cells of `r`, in the order of Query, that
  // keep(x, y, z) lets through and resolve(key) gives a bucket for (Find, or
  // FindOrAdd to add them). The
  // cells are looked up some at a time, their slots and then their buckets
  // asked for together: looked up one after another, each waits on memory
  // in turn.
  template <class Keep, class Resolve, class F>
  void ForCells(const Range& r, Keep&& keep, Resolve&& resolve, F&& f) const {
    constexpr int kBatch = 16;
    struct At {
      uint64_t key;
      int cell, x, y, z;
    } at[kBatch];
    int n = 0;
    auto flush = [&] {
      for (int i = 0; i < n; ++i) __builtin_prefetch(&slots_[SlotOf(at[i].key)]);
      for (int i = 0; i < n; ++i) {
        at[i].cell = resolve(at[i].key);
        if (at[i].cell >= 0) __builtin_prefetch(&cells_[size_t(at[i].cell)]);
      }
      for (int i = 0; i < n; ++i)
        if (at[i].cell >= 0) f(at[i].cell, at[i].x, at[i].y, at[i].z);
      n = 0;
    };
    for (int z = r.z0; z <= r.z1; ++z)
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
          if (!keep(x, y, z)) continue;
          at[n++] = {Key(x, y, z), -1, x, y, z};
          if (n == kBatch) flush();
        }
    flush();
  }

  static uint64_t Key(int x, int y, int z) {
    auto p = [](int v) { return uint64_t(uint32_t(v + (1 << 20)) & 0x1FFFFFu); };
    return p(x) | (p(y) << 21) | (p(z) << 42);
  }
  size_t SlotOf(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  int Find(uint64_t key) const;
  int FindOrAdd(uint64_t key);
  void Grow();
  // Makes the table `size` slots (2 to the power 64 - `shift`) and puts in
  // it every used slot of `slots`.
  void Rehash(size_t size, int shift, const std::vector<Slot>& slots);
  void DropEmptyCells();
  // Below this many cells, empty ones are never dropped.
  static constexpr size_t kKeptCells = 4096;

  [[maybe_unused]] float cell_;
  float inv_;
  static constexpr uint64_t kEmpty = ~0ull;
  std::vector<Slot> slots_ = std::vector<Slot>(64, Slot{kEmpty, -1});
  int shift_ = 64 - 6;
  std::vector<Bucket> cells_;
  size_t usedCells_ = 0;  // cells holding at least one id
};

}  // namespace engine
