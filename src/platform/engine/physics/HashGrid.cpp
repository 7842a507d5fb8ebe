#include "platform/engine/physics/HashGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

HashGrid::Range HashGrid::RangeOf(Vector3 lo, Vector3 hi) const {
  // Cells are limited to the key's 21 bits per axis; far-away bounds clamp
  // into the edge cells, which stays correct, only slower.
  auto c = [this](float v) { return std::clamp(int(std::floor(v * inv_)), -(1 << 20) + 1, (1 << 20) - 1); };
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
  std::vector<uint64_t> oldKeys(keys_.size() * 2, kEmpty);
  std::vector<int> oldSlots(slots_.size() * 2, -1);
  oldKeys.swap(keys_);
  oldSlots.swap(slots_);
  --shift_;
  size_t mask = keys_.size() - 1;
  for (size_t j = 0; j < oldKeys.size(); ++j) {
    if (oldKeys[j] == kEmpty) continue;
    size_t i = Slot(oldKeys[j]);
    while (keys_[i] != kEmpty) i = (i + 1) & mask;
    keys_[i] = oldKeys[j];
    slots_[i] = oldSlots[j];
  }
}

void HashGrid::Insert(int id, const Range& r) {
  for (int z = r.z0; z <= r.z1; ++z)
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x) cells_[size_t(FindOrAdd(Key(x, y, z)))].push_back(id);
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
      }
}

void HashGrid::Clear() {
  std::fill(keys_.begin(), keys_.end(), kEmpty);
  cells_.clear();
}

}  // namespace engine
