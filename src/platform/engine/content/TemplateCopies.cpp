#include "platform/engine/content/TemplateCopies.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/core/ActingObject.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/time/Time.h"

namespace engine {

std::string TemplateCopies::OriginOf(const GameObject* original) const {
  if (auto it = originOf_.find(original->GetInstanceID()); it != originOf_.end()) return it->second.origin;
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

std::vector<std::string> TemplateCopies::ChainOf(uint64_t object) const {
  const Object* o = object ? Object::Resolve(Handle::FromPacked(object)) : nullptr;
  const auto* go = dynamic_cast<const GameObject*>(o);
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (auto it = originOf_.find(t->gameObject()->GetInstanceID()); it != originOf_.end()) return it->second.chain;
  return {};
}

namespace {
// "Level 1" for a template's file, the words themselves for a live object.
std::string ShortName(const std::string& origin) {
  if (origin.ends_with(".json")) return std::filesystem::path(origin).stem().string();
  return origin;
}
}  // namespace

bool TemplateCopies::Allow(const std::string& origin, std::vector<std::string>& chain) {
  chain = ChainOf(ActingObject::Current());
  if (std::find(chain.begin(), chain.end(), origin) != chain.end()) {
    if (!cycleReported_[origin]) {
      cycleReported_[origin] = true;
      std::string path;
      for (auto it = std::find(chain.begin(), chain.end(), origin); it != chain.end(); ++it)
        path += ShortName(*it) + " -> ";
      PlayerErrors::Report(ErrorEffect::Stops, origin,
                           "instantiates itself (" + path + ShortName(origin) + "); no copy is made");
    }
    return false;
  }
  chain.push_back(origin);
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

void TemplateCopies::Add(const std::string& origin, GameObject* copy, std::vector<std::string> chain) {
  if (!copy) return;
  if (originOf_.size() >= originsPruneAt_) PruneOrigins();
  Copies& c = copies_[origin];
  if (c.alive.size() >= c.pruneAt) Prune(c);
  c.alive.emplace_back(copy);
  originOf_[copy->GetInstanceID()] = Made{origin, std::move(chain)};
}

size_t TemplateCopies::LiveCount(const std::string& origin) {
  auto it = copies_.find(origin);
  if (it == copies_.end()) return 0;
  Prune(it->second);
  return it->second.alive.size();
}

}  // namespace engine
