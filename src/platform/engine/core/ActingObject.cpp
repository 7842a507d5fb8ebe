#include "platform/engine/core/ActingObject.h"

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"

namespace engine {
namespace {
thread_local uint64_t g_acting = 0;
}

ActingObject::ActingObject(const Component* component) : previous_(g_acting) {
  const GameObject* go = component ? component->gameObject() : nullptr;
  g_acting = go ? go->GetInstanceID() : 0;
}

ActingObject::~ActingObject() { g_acting = previous_; }

uint64_t ActingObject::Current() { return g_acting; }

}  // namespace engine
