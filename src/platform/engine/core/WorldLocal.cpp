#include "platform/engine/core/WorldLocal.h"

#include <vector>

#include "platform/engine/core/World.h"

namespace engine {
namespace {
// Slots are declared by statics, so they all exist before the first world.
std::vector<WorldLocalSlot*>& Slots() {
  static std::vector<WorldLocalSlot*> slots;
  return slots;
}
}  // namespace

WorldLocalSlot::WorldLocalSlot(Make make, ResetStandIn reset)
    : make_(make), resetStandIn_(reset), index_(Slots().size()) {
  Slots().push_back(this);
}

size_t WorldLocalSlot::Count() { return Slots().size(); }
const WorldLocalSlot& WorldLocalSlot::At(size_t index) { return *Slots()[index]; }

void WorldLocalSlot::ResetStandIns() {
  for (WorldLocalSlot* s : Slots()) s->resetStandIn_(*s);
}

WorldLocalValue* WorldLocalSlot::CurrentSlow() const {
  World* w = World::Current();
  return w ? w->LocalValue(index_) : nullptr;
}

}  // namespace engine
