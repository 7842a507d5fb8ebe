#include "platform/engine/physics/HashGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

HashGrid::Range HashGrid::RangeOf(const Vector3& lo, const Vector3& hi) const {
  // Cells are limited to the key's 21 bits per axis; far-away bounds clamp
  // into the edge cells, which stays correct, only slower. Clamped first,
  // the cell is the integer part, one less below zero; no number (NaN) goes
  // to the lowest cell.
  constexpr float kLow = float(-(1 << 20) + 1), kHigh = float((1 << 20) - 1);
  auto c = [this](float v) {
    v *= inv_;
    v = v >= kLow ? (v <= kHigh ? v : kHigh) : kLow;
    int i = int(v);
    return i - int(float(i) > v);
  };
  return {c(lo.x), c(lo.y), c(lo.z), c(hi.x), c(hi.y), c(hi.z)};
}

// An empty bucket (size 0, inline) takes the other's ids.
HashGrid::Bucket::Bucket(Bucket&& o) noexcept { *this = std::move(o); }

HashGrid::Bucket& HashGrid::Bucket::operator=(Bucket&& o) noexcept {
  if (this == &o) return *this;
  if (cap_ > kInline) delete[] heap_;
  size_ = o.size_;
  cap_ = o.cap_;
  if (cap_ > kInline)
    heap_ = o.heap_;
  else
    std::copy(o.inline_, o.inline_ + size_, inline_);
  o.size_ = 0;
  o.cap_ = kInline;
  return *this;
}

HashGrid::Bucket::~Bucket() {
  if (cap_ > kInline) delete[] heap_;
}

void HashGrid::Bucket::push_back(int id) {
  if (size_ == cap_) {
    int* grown = new int[size_t(cap_) * 2];
    std::copy(begin(), end(), grown);
    if (cap_ > kInline) delete[] heap_;
    heap_ = grown;
    cap_ *= 2;
  }
  data()[size_++] = id;
}

bool HashGrid::Bucket::erase(int id) {
  int* d = data();
  int* at = std::find(d, d + size_, id);
  if (at == d + size_) return false;
  *at = d[--size_];
  return true;
}

int HashGrid::Find(uint64_t key) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = SlotOf(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i].cell;
    if (slots_[i].key == kEmpty) return -1;
  }
}

int HashGrid::FindOrAdd(uint64_t key) {
  if ((cells_.size() + 1) * 2 > slots_.size()) Grow();
  size_t mask = slots_.size() - 1;
  for (size_t i = SlotOf(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i].cell;
    if (slots_[i].key == kEmpty) {
      slots_[i] = {key, int(cells_.size())};
      cells_.emplace_back();
      return slots_[i].cell;
    }
  }
}

void HashGrid::Grow() {
  const std::vector<Slot> old = std::move(slots_);
  Rehash(old.size() * 2, shift_ - 1, old);
}

void HashGrid::Rehash(size_t size, int shift, const std::vector<Slot>& slots) {
  slots_.assign(size, Slot{kEmpty, -1});
  shift_ = shift;
  size_t mask = size - 1;
  for (const Slot& s : slots) {
    if (s.key == kEmpty) continue;
    size_t i = SlotOf(s.key);
    while (slots_[i].key != kEmpty) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void HashGrid::Insert(int id, const Range& r) {
  if (cells_.size() > kKeptCells && cells_.size() > 4 * usedCells_) DropEmptyCells();
  auto all = [](int, int, int) { return true; };
  ForCells(r, all, [this](uint64_t key) { return FindOrAdd(key); }, [this, id](int c, int, int, int) {
    Bucket& b = cells_[size_t(c)];
    if (b.empty()) ++usedCells_;
    b.push_back(id);
  });
}

void HashGrid::DropEmptyCells() {
  std::vector<Slot> kept;
  std::vector<Bucket> buckets;
  for (const Slot& s : slots_) {
    if (s.key == kEmpty || cells_[size_t(s.cell)].empty()) continue;
    kept.push_back({s.key, int(buckets.size())});
    buckets.push_back(std::move(cells_[size_t(s.cell)]));
  }
  // Room to grow by half again before the next doubling.
  size_t size = 64;
  int shift = 64 - 6;
  while ((kept.size() * 3 / 2 + 1) * 2 > size) size *= 2, --shift;
  Rehash(size, shift, kept);
  cells_ = std::move(buckets);
  usedCells_ = cells_.size();
}

void HashGrid::Remove(int id, const Range& r) {
  auto all = [](int, int, int) { return true; };
  ForCells(r, all, [this](uint64_t key) { return Find(key); }, [this, id](int c, int, int, int) {
    Bucket& b = cells_[size_t(c)];
    if (b.erase(id) && b.empty()) --usedCells_;
  });
}

void HashGrid::Clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{kEmpty, -1});
  cells_.clear();
  usedCells_ = 0;
}

}  // namespace engine
