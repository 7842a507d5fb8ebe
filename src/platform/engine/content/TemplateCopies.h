#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/World.h"

namespace engine {

class GameObject;

// The live copies of each template (and of each live object copied) in a
// world. A template whose copies make another copy of it every frame would
// double without end; past kMaxLiveCopies it gets no more copies, and one
// error names it. Copies of a copy count towards the same original.
class TemplateCopies final : public EngineSystem {
 public:
  // More than any level places of one thing (coins, cars, walkers), far
  // below what fills the memory or stalls the frame.
  static constexpr size_t kMaxLiveCopies = 4096;

  // Who a copy is counted for: the template's file, or the original behind
  // a live object.
  std::string OriginOf(const GameObject* original) const;
  // False, with the error reported the first time, when `origin` has
  // kMaxLiveCopies copies alive.
  bool Allow(const std::string& origin);
  void Add(const std::string& origin, GameObject* copy);
  size_t LiveCount(const std::string& origin);

 private:
  struct Copies {
    std::vector<Ref<GameObject>> alive;
    size_t pruneAt = 64;
    int prunedInFrame = -1;
    bool reported = false;
  };
  void Prune(Copies& c);
  void PruneOrigins();

  std::unordered_map<std::string, Copies> copies_;
  std::unordered_map<uint64_t, std::string> originOf_;  // by the copy's instance id
  size_t originsPruneAt_ = 256;
};

}  // namespace engine
