/*
 * Gives each object a numbered slot in a process-wide table, so a handle can be checked without
 * touching memory that may be gone. The constructor takes a slot, and ReleaseHandle empties it,
 * raises its generation and offers it for reuse. The destroy and scene calls do nothing unless a
 * World exists, and otherwise pass the work to it.
 */
#include "platform/engine/core/Object.h"

#include <vector>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"

namespace engine {
namespace {
struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 1;
};
// Slot 0 stays empty so that the zero handle is null. The table is never
// freed: assets held in static caches are destroyed at exit, after any
// ordinary static would be gone.
std::vector<Slot>& Slots() {
  static auto* s = new std::vector<Slot>(1);
  return *s;
}
std::vector<uint32_t>& FreeSlots() {
  static auto* f = new std::vector<uint32_t>();
  return *f;
}
}  // namespace

Object::Object() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = uint32_t(slots.size());
    slots.push_back({});
  }
  slots[index].ptr = this;
  handle_ = {index, slots[index].generation};
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  // The handle can be released before the destructor runs. Without this flag the slot would enter
  // the free list twice and be given to two objects.
  if (handleReleased_) return;
  handleReleased_ = true;
  auto& slots = Slots();
  Slot& s = slots[handle_.index];
  s.ptr = nullptr;
  // Makes old handles fail in Resolve: after {5, 1} is released, the next user of slot 5 gets {5,
  // 2}, and {5, 1} reads as null.
  ++s.generation;
  FreeSlots().push_back(handle_.index);
}

Object* Object::Resolve(Handle h) {
  auto& slots = Slots();
  if (h.index == 0 || h.index >= slots.size()) return nullptr;
  const Slot& s = slots[h.index];
  return s.generation == h.generation ? s.ptr : nullptr;
}

void Object::Destroy(Object* obj, float seconds) {
  if (!obj || !World::Exists()) return;
  World::Get().QueueDestroy(obj, seconds);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj || !World::Exists()) return;
  World::Get().DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj || !World::Exists()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;
  if (go->Parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + go->name);
    return;
  }
  World::Get().MoveToScene(go, &World::Get().dontDestroyOnLoadScene());
}

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
    case ArgKind::Any: return "payload";
  }
  return "?";
}

}  // namespace engine
