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
// world, and what made each: the chain of templates whose copies' code asked
// for it (ActingObject), outermost first. A copy that would repeat a
// template already in its chain (a template that instantiates itself,
// directly or through others, at whatever moment) is not made, and one error
// names the template and the chain. Past kMaxLiveCopies a template gets no
// more copies, and one error names it. Copies of a copy count towards the
// same original.
class TemplateCopies final : public EngineSystem {
 public:
  // More than any level places of one thing (coins, cars, walkers), far
  // below what fills the memory or stalls the frame.
  static constexpr size_t kMaxLiveCopies = 4096;

  // Who a copy is counted for: the template's file, or the original behind
  // a live object.
  std::string OriginOf(const GameObject* original) const;
  // False, with the error reported the first time, when `origin` has
  // kMaxLiveCopies copies alive, or when the code asking for the copy runs
  // in a copy whose chain already holds `origin`. Gives the new copy's chain.
  bool Allow(const std::string& origin, std::vector<std::string>& chain);
  void Add(const std::string& origin, GameObject* copy, std::vector<std::string> chain);
  // The chain of the copy that `object` (an instance id) is or is part of;
  // empty for an object no copy holds.
  std::vector<std::string> ChainOf(uint64_t object) const;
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

  struct Made {
    std::string origin;
    std::vector<std::string> chain;  // ends with origin
  };
  std::unordered_map<std::string, Copies> copies_;
  std::unordered_map<uint64_t, Made> originOf_;  // by the copy's instance id
  std::unordered_map<std::string, bool> cycleReported_;
  size_t originsPruneAt_ = 256;
};

}  // namespace engine
