#include "services/TagsManager.h"

#include <algorithm>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/KindOf.h"
#include "platform/engine/core/World.h"
#include "services/Tagger.h"

namespace Vantoro::TagSystem {
namespace {

using Taggers = TaggerSequence::Taggers;

// The registries and notifications, owned by the world.
class TagRegistry : public engine::EngineSystem {
 public:
  // Held by shared pointer so that sequences can keep weak links, which expire with the registry
  // instead of dangling.
  std::shared_ptr<Taggers> active = std::make_shared<Taggers>();
  std::shared_ptr<Taggers> all = std::make_shared<Taggers>();
  TagEvent<Tagger*> awoken, enabled, disabled, destroyed;
  // Indexed by the numeric value of TagContact, from TriggerEnter at 0 to CollisionExit at 5, so
  // the size must follow the enum.
  TagEvent<Tagger*, Tagger*> contacts[6];

  static void Add(Taggers& set, Tagger* t) {
    if (std::find(set.begin(), set.end(), t) == set.end()) set.push_back(t);
  }
  // Takes out `t` and any tagger that went without saying so.
  static void Remove(Taggers& set, Tagger* t) {
    std::erase_if(set, [t](const engine::Ref<Tagger>& r) {
      Tagger* p = r.get();
      return !p || p == t;
    });
  }
  // A tagger destroyed without its own callbacks leaves the registries too.
  void OnComponentDestroyed(engine::Component* c) override {
    if (auto* t = engine::KindOf<Tagger>(c)) {
      Remove(*active, t);
      Remove(*all, t);
    }
  }
};

// Looked up on each call, so the answer follows the current world.
TagRegistry& R() {
  if (engine::World::Exists()) return engine::World::Get().GetSystem<TagRegistry>();
  // No world, so no taggers: queries answer from an empty registry.
  static TagRegistry none;
  // Listeners added while no world exists stay on this object and are not carried over to a world
  // created later.
  return none;
}

// A deep search runs now and its result stays fixed, but it can find taggers that never
// registered, such as those without a tag. A registry query stays live and sees later changes.
TaggerSequence Source(bool includeInactive, bool deepSearch) {
  if (deepSearch) {
    Taggers found;
    if (engine::World::Exists())
      for (Tagger* t : engine::FindObjectsOfType<Tagger>(includeInactive)) found.push_back(t);
    return TaggerSequence::Found(std::move(found));
  }
  return TaggerSequence::Live(includeInactive ? R().all : R().active);
}

// The name is captured by copy because a sequence can outlive the caller's string. Different tag
// assets with the same name all match.
TaggerSequence::Filter Matching(const std::string& name) {
  return [name](const Tagger& t) { return t.Tag && t.Tag->name == name; };
}
TaggerSequence::Filter Matching(const std::shared_ptr<Tag>& tag) {
  // Compares identity, not names. The null check keeps a null key from matching taggers that have
  // no tag. The captured pointer also keeps the asset alive as long as the filter.
  return [tag](const Tagger& t) { return tag && t.Tag == tag; };
}

std::string Describe(const std::string& name) { return "\"" + name + "\""; }
std::string Describe(const std::shared_ptr<Tag>& tag) { return tag ? Describe(tag->name) : "(none)"; }

Tagger* First(const TaggerSequence& s) {
  // begin already moves to the first match, so later taggers are not tested.
  auto it = s.begin();
  return it == s.end() ? nullptr : *it;
}

// Key is a name or a shared tag pointer; overload resolution picks the Matching to use.
template <class Key>
TaggerSequence ByTag(const Key& tag, bool includeInactive, bool deepSearch) {
  return Source(includeInactive, deepSearch).Where(Matching(tag));
}

template <class Key>
Tagger* FirstOrWarn(const Key& tag, bool includeInactive, bool deepSearch) {
  Tagger* t = First(ByTag(tag, includeInactive, deepSearch));
  // Repeated on every failed lookup, so code that expects a tag to be absent at times should use
  // the Try forms.
  if (!t) engine::Debug::LogWarning("No tagged object carries the tag " + Describe(tag));
  return t;
}

template <class Key>
bool TryObjects(const Key& tag, std::vector<engine::GameObject*>& out, bool includeInactive, bool deepSearch) {
  TaggerSequence s = ByTag(tag, includeInactive, deepSearch);
  // Replaces what the caller's vector held instead of appending to it.
  out = s.Any() ? TagsManager::ConvertTaggersIntoObjects(s) : std::vector<engine::GameObject*>{};
  return !out.empty();
}

template <class Key>
bool TryTaggers(const Key& tag, TaggerSequence& out, bool includeInactive, bool deepSearch) {
  TaggerSequence s = ByTag(tag, includeInactive, deepSearch);
  bool any = s.Any();
  // On failure the caller gets a sequence with no source, not the live one. A tagger enabled later
  // therefore does not appear in it, as it would in the result of GetTaggersByTag.
  out = any ? s : TaggerSequence();
  return any;
}

template <class Key>
Tagger* TryFirst(const Key& tag, bool includeInactive, bool deepSearch) {
  // A deep search here includes inactive taggers even when not asked to: flags false and true
  // search as true and true. FirstOrWarn passes the same flags on unchanged.
  return First(ByTag(tag, includeInactive || deepSearch, deepSearch));
}

}  // namespace

// Refers to the registry itself. Enabling or disabling taggers while looping over it can
// invalidate the iterators; a TaggerSequence walks a copy and avoids that.
const Taggers& TagsManager::_activeTaggers() { return *R().active; }
const Taggers& TagsManager::_allRecordedTaggers() { return *R().all; }

TagEvent<Tagger*>& TagsManager::OnTaggedObjectAwoken() { return R().awoken; }
TagEvent<Tagger*>& TagsManager::OnTaggedObjectEnabled() { return R().enabled; }
TagEvent<Tagger*>& TagsManager::OnTaggedObjectDisabled() { return R().disabled; }
TagEvent<Tagger*>& TagsManager::OnTaggedObjectDestroyed() { return R().destroyed; }
// The contact accessors below all come through here, so they share the array that NotifyContact
// invokes.
TagEvent<Tagger*, Tagger*>& TagsManager::ContactEvent(TagContact kind) { return R().contacts[int(kind)]; }
TagEvent<Tagger*, Tagger*>& TagsManager::OnTaggedTriggerEnter() { return ContactEvent(TagContact::TriggerEnter); }
TagEvent<Tagger*, Tagger*>& TagsManager::OnTaggedTriggerStay() { return ContactEvent(TagContact::TriggerStay); }
TagEvent<Tagger*, Tagger*>& TagsManager::OnTaggedTriggerExit() { return ContactEvent(TagContact::TriggerExit); }
TagEvent<Tagger*, Tagger*>& TagsManager::OnTaggedCollisionEnter() { return ContactEvent(TagContact::CollisionEnter); }
TagEvent<Tagger*, Tagger*>& TagsManager::OnTaggedCollisionStay() { return ContactEvent(TagContact::CollisionStay); }
TagEvent<Tagger*, Tagger*>& TagsManager::OnTaggedCollisionExit() { return ContactEvent(TagContact::CollisionExit); }

void TagsManager::NotifyTagAwakening(Tagger* tagger) {
  // Registered before the listeners run, so a query made from a listener finds the new tagger.
  TagRegistry::Add(*R().all, tagger);
  R().awoken.Invoke(tagger);
}
void TagsManager::NotifyTagEnabling(Tagger* tagger) {
  TagRegistry::Add(*R().active, tagger);
  R().enabled.Invoke(tagger);
}
void TagsManager::NotifyTagDisabling(Tagger* tagger) {
  // Removed before the listeners run, so they no longer find it among the active taggers, though
  // it stays in the full registry.
  TagRegistry::Remove(*R().active, tagger);
  R().disabled.Invoke(tagger);
}
void TagsManager::NotifyTagDestruction(Tagger* tagger) {
  // Touches the full registry only; leaving the active one is up to NotifyTagDisabling or
  // OnComponentDestroyed.
  TagRegistry::Remove(*R().all, tagger);
  R().destroyed.Invoke(tagger);
}
void TagsManager::NotifyContact(TagContact kind, Tagger* tagger, Tagger* other) {
  ContactEvent(kind).Invoke(tagger, other);
}

std::vector<engine::GameObject*> TagsManager::ConvertTaggersIntoObjects(const TaggerSequence& taggers) {
  std::vector<engine::GameObject*> out;
  // One entry per tagger, so an object with two matching taggers appears twice. The raw pointers
  // are a snapshot and do not show later destruction.
  for (Tagger* t : taggers) out.push_back(t->gameObject());
  return out;
}

std::vector<engine::GameObject*> TagsManager::GetAllTaggedObjects(bool includeInactive, bool deepSearch) {
  return ConvertTaggersIntoObjects(Source(includeInactive, deepSearch));
}
TaggerSequence TagsManager::GetAllTaggers(bool includeInactive, bool deepSearch) {
  // No filter is set, so a deep search can return taggers whose Tag is null.
  return Source(includeInactive, deepSearch);
}

std::vector<engine::GameObject*> TagsManager::GetObjectsByTag(const std::string& tag, bool includeInactive,
                                                              bool deepSearch) {
  // The walk happens here, so the vector is fixed, while GetTaggersByTag returns a sequence that
  // is evaluated on each walk.
  return ConvertTaggersIntoObjects(ByTag(tag, includeInactive, deepSearch));
}
std::vector<engine::GameObject*> TagsManager::GetObjectsByTag(const std::shared_ptr<Tag>& tag, bool includeInactive,
                                                              bool deepSearch) {
  return ConvertTaggersIntoObjects(ByTag(tag, includeInactive, deepSearch));
}
TaggerSequence TagsManager::GetTaggersByTag(const std::string& tag, bool includeInactive, bool deepSearch) {
  return ByTag(tag, includeInactive, deepSearch);
}
TaggerSequence TagsManager::GetTaggersByTag(const std::shared_ptr<Tag>& tag, bool includeInactive, bool deepSearch) {
  return ByTag(tag, includeInactive, deepSearch);
}

engine::GameObject* TagsManager::GetObjectByTag(const std::string& tag, bool includeInactive, bool deepSearch) {
  Tagger* t = FirstOrWarn(tag, includeInactive, deepSearch);
  return t ? t->gameObject() : nullptr;
}
Tagger* TagsManager::GetTaggerByTag(const std::string& tag, bool includeInactive, bool deepSearch) {
  return FirstOrWarn(tag, includeInactive, deepSearch);
}
Tagger* TagsManager::GetTaggerByTag(const std::shared_ptr<Tag>& tag, bool includeInactive, bool deepSearch) {
  return FirstOrWarn(tag, includeInactive, deepSearch);
}

bool TagsManager::TryGetObjectsByTag(const std::string& tag, std::vector<engine::GameObject*>& taggedObjects,
                                     bool includeInactive, bool deepSearch) {
  return TryObjects(tag, taggedObjects, includeInactive, deepSearch);
}
bool TagsManager::TryGetObjectsByTag(const std::shared_ptr<Tag>& tag, std::vector<engine::GameObject*>& taggedObjects,
                                     bool includeInactive, bool deepSearch) {
  return TryObjects(tag, taggedObjects, includeInactive, deepSearch);
}
bool TagsManager::TryGetTaggersByTag(const std::string& tag, TaggerSequence& taggers, bool includeInactive,
                                     bool deepSearch) {
  return TryTaggers(tag, taggers, includeInactive, deepSearch);
}
bool TagsManager::TryGetTaggersByTag(const std::shared_ptr<Tag>& tag, TaggerSequence& taggers, bool includeInactive,
                                     bool deepSearch) {
  return TryTaggers(tag, taggers, includeInactive, deepSearch);
}
bool TagsManager::TryGetObjectByTag(const std::string& tag, engine::GameObject*& taggedObject, bool includeInactive,
                                    bool deepSearch) {
  Tagger* t = TryFirst(tag, includeInactive, deepSearch);
  // Written on failure too, so the caller's earlier pointer does not survive a miss.
  taggedObject = t ? t->gameObject() : nullptr;
  return t != nullptr;
}
bool TagsManager::TryGetObjectByTag(const std::shared_ptr<Tag>& tag, engine::GameObject*& taggedObject,
                                    bool includeInactive, bool deepSearch) {
  Tagger* t = TryFirst(tag, includeInactive, deepSearch);
  taggedObject = t ? t->gameObject() : nullptr;
  return t != nullptr;
}
bool TagsManager::TryGetTaggerByTag(const std::string& tag, Tagger*& tagger, bool includeInactive, bool deepSearch) {
  tagger = TryFirst(tag, includeInactive, deepSearch);
  return tagger != nullptr;
}
bool TagsManager::TryGetTaggerByTag(const std::shared_ptr<Tag>& tag, Tagger*& tagger, bool includeInactive,
                                    bool deepSearch) {
  tagger = TryFirst(tag, includeInactive, deepSearch);
  return tagger != nullptr;
}

}  // namespace Vantoro::TagSystem
