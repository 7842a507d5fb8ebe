#include "platform/engine/content/TemplateCopies.h"

#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/time/Time.h"

namespace engine {

std::string TemplateCopies::OriginOf(const GameObject* original) const {
  if (auto it = originOf_.find(original->GetInstanceID()); it != originOf_.end()) return it->second;
  return "the object \"" + original->name + "\" (#" + std::to_string(original->GetInstanceID()) + ")";
}

void TemplateCopies::Prune(Copies& c) {
  auto dead = std::remove_if(c.alive.begin(), c.alive.end(), [](const Ref<GameObject>& r) { return !r; });
  c.alive.erase(dead, c.alive.end());
  // Dead copies are dropped in batches, so counting stays linear in the copies made.
  c.pruneAt = std::max<size_t>(64, c.alive.size() * 2);
}

void TemplateCopies::PruneOrigins() {
  for (auto it = originOf_.begin(); it != originOf_.end();) {
    const bool gone = Object::Resolve(Handle::FromPacked(it->first)) == nullptr;
    it = gone ? originOf_.erase(it) : std::next(it);
  }
  // Originals with no copy left are forgotten too: a long session copies
  // many objects that are long gone.
  for (auto it = copies_.begin(); it != copies_.end();) {
    Prune(it->second);
    it = it->second.alive.empty() && !it->second.reported ? copies_.erase(it) : std::next(it);
  }
  originsPruneAt_ = std::max<size_t>(256, originOf_.size() * 2);
}

bool TemplateCopies::Allow(const std::string& origin) {
  Copies& c = copies_[origin];
  if (c.alive.size() < kMaxLiveCopies) return true;
  // Copies are destroyed at the end of a frame, so one count a frame will do.
  if (c.prunedInFrame != Time::frameCount) {
    c.prunedInFrame = Time::frameCount;
    Prune(c);
    if (c.alive.size() < kMaxLiveCopies) return true;
  }
  if (!c.reported) {
    c.reported = true;
    PlayerErrors::Report(ErrorEffect::Stops, origin,
                         "has " + std::to_string(kMaxLiveCopies) +
                             " copies alive and no more are made (does it instantiate itself every frame?)");
  }
  return false;
}

void TemplateCopies::Add(const std::string& origin, GameObject* copy) {
  if (!copy) return;
  if (originOf_.size() >= originsPruneAt_) PruneOrigins();
  Copies& c = copies_[origin];
  if (c.alive.size() >= c.pruneAt) Prune(c);
  c.alive.emplace_back(copy);
  originOf_[copy->GetInstanceID()] = origin;
}

size_t TemplateCopies::LiveCount(const std::string& origin) {
  auto it = copies_.find(origin);
  if (it == copies_.end()) return 0;
  Prune(it->second);
  return it->second.alive.size();
}

}  // namespace engine
