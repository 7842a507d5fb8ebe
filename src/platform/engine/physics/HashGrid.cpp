#include "platform/engine/physics/HashGrid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

HashGrid::Range HashGrid::RangeOf(Vector3 lo, Vector3 hi) const {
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

int HashGrid::Find(uint64_t key) const {
  size_t mask = keys_.size() - 1;
  for (size_t i = Slot(key);; i = (i + 1) & mask) {
    if (keys_[i] == key) return slots_[i];
    if (keys_[i] == kEmpty) return -1;
  }
}

int HashGrid::FindOrAdd(uint64_t key) {
  if ((cells_.size() + 1) * 2 > keys_.size()) Grow();
  size_t mask = keys_.size() - 1;
  for (size_t i = Slot(key);; i = (i + 1) & mask) {
    if (keys_[i] == key) return slots_[i];
    if (keys_[i] == kEmpty) {
      keys_[i] = key;
      slots_[i] = int(cells_.size());
      cells_.emplace_back();
      return slots_[i];
    }
  }
}

void HashGrid::Grow() {
  const std::vector<uint64_t> oldKeys = std::move(keys_);
  const std::vector<int> oldSlots = std::move(slots_);
  Rehash(oldKeys.size() * 2, shift_ - 1, oldKeys, oldSlots);
}

void HashGrid::Rehash(size_t size, int shift, const std::vector<uint64_t>& keys, const std::vector<int>& cells) {
  keys_.assign(size, kEmpty);
  slots_.assign(size, -1);
  shift_ = shift;
  size_t mask = size - 1;
  for (size_t j = 0; j < keys.size(); ++j) {
    if (keys[j] == kEmpty) continue;
    size_t i = Slot(keys[j]);
    while (keys_[i] != kEmpty) i = (i + 1) & mask;
    keys_[i] = keys[j];
    slots_[i] = cells[j];
  }
}

void HashGrid::Insert(int id, const Range& r) {
  if (cells_.size() > kKeptCells && cells_.size() > 4 * usedCells_) DropEmptyCells();
  for (int z = r.z0; z <= r.z1; ++z)
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x) {
        auto& v = cells_[size_t(FindOrAdd(Key(x, y, z)))];
        if (v.empty()) ++usedCells_;
        v.push_back(id);
      }
}

void HashGrid::DropEmptyCells() {
  std::vector<uint64_t> keys;
  std::vector<std::vector<int>> kept;
  for (size_t j = 0; j < keys_.size(); ++j) {
    if (keys_[j] == kEmpty || cells_[size_t(slots_[j])].empty()) continue;
    keys.push_back(keys_[j]);
    kept.push_back(std::move(cells_[size_t(slots_[j])]));
  }
  // Room to grow by half again before the next doubling.
  size_t size = 64;
  int shift = 64 - 6;
  while ((kept.size() * 3 / 2 + 1) * 2 > size) size *= 2, --shift;
  std::vector<int> at(kept.size());
  std::iota(at.begin(), at.end(), 0);
  Rehash(size, shift, keys, at);
  cells_ = std::move(kept);
  usedCells_ = cells_.size();
}

void HashGrid::Remove(int id, const Range& r) {
  for (int z = r.z0; z <= r.z1; ++z)
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x) {
        int c = Find(Key(x, y, z));
        if (c < 0) continue;
        auto& v = cells_[size_t(c)];
        auto it = std::find(v.begin(), v.end(), id);
        if (it == v.end()) continue;
        *it = v.back();
        v.pop_back();
        if (v.empty()) --usedCells_;
      }
}

void HashGrid::Clear() {
  std::fill(keys_.begin(), keys_.end(), kEmpty);
  cells_.clear();
  usedCells_ = 0;
}

}  // namespace engine
