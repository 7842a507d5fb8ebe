#include "platform/engine/core/LifecycleDispatch.h"

#include <algorithm>

#include "platform/engine/core/ActingObject.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/RoutineScheduler.h"
#include "platform/engine/core/Transform.h"

namespace engine {
namespace {

int OrderOf(const Component* c) { return c->typeInfo() ? c->typeInfo()->executionOrder : 0; }

// Reads both pointers, so Tidy must erase the null holes before it sorts with this.
bool Before(const Component* a, const Component* b) {
  int oa = OrderOf(a), ob = OrderOf(b);
  if (oa != ob) return oa < ob;
  return a->creationOrder() < b->creationOrder();
}

}  // namespace

// The root is added without a test of its own active flag, so OnActiveChanged can still collect
// from an object that is being switched off.
void CollectSubtree(GameObject* root, bool stopAtInactive, std::vector<GameObject*>& out) {
  out.push_back(root);
  for (Transform* t : root->transform()->children()) {
    GameObject* child = t->gameObject();
    if (stopAtInactive && !child->activeSelf()) continue;
    CollectSubtree(child, stopAtInactive, out);
  }
}

// --- the frame lists --------------------------------------------------------

void LifecycleDispatch::Add(List& l, Component* c, uint32_t Component::*slot) {
  if (!l.entries.empty()) {
    const Component* last = l.entries.back();
    // Comparing with the last entry is enough to know whether appending keeps the order. If that
    // entry is a hole there is nothing to compare with, so the list is marked for sorting.
    if (!last || Before(c, last)) l.unsorted = true;
  }
  c->*slot = uint32_t(l.entries.size());
  l.entries.push_back(c);
}

void LifecycleDispatch::Remove(List& l, Component* c, uint32_t Component::*slot) {
  uint32_t i = c->*slot;
  // UINT32_MAX means the component is not in this list, as for a type that has only one of the two
  // callbacks.
  if (i == UINT32_MAX) return;
  if (i < l.entries.size() && l.entries[i] == c) {
    // Erasing here would shift the entries behind it, making their stored slots wrong and
    // upsetting a pass that is under way.
    l.entries[i] = nullptr;
    ++l.holes;
  }
  c->*slot = UINT32_MAX;
}

// Closes holes and restores the order; only between passes.
void LifecycleDispatch::Tidy(List& l, uint32_t Component::*slot) {
  if (l.holes == 0 && !l.unsorted) return;
  if (l.holes) std::erase(l.entries, nullptr);
  if (l.unsorted) std::stable_sort(l.entries.begin(), l.entries.end(), Before);
  // Entries have moved, so each stored slot is rewritten. A stale slot would make Remove miss its
  // component and leave the pointer in the list.
  for (size_t i = 0; i < l.entries.size(); ++i) l.entries[i]->*slot = uint32_t(i);
  l.holes = 0;
  l.unsorted = false;
}

void LifecycleDispatch::Register(Component* c) {
  if (c->callbacks_ & kUpdateCallback) Add(update_, c, &Component::updateSlot_);
  if (c->callbacks_ & kLateUpdateCallback) Add(late_, c, &Component::lateSlot_);
}

void LifecycleDispatch::Forget(Component* c) {
  Remove(update_, c, &Component::updateSlot_);
  Remove(late_, c, &Component::lateSlot_);
}

template <void (Component::*Callback)()>
void LifecycleDispatch::Run(List& l, uint32_t Component::*slot) {
  Tidy(l, slot);
  // Components added during the pass wait for the next one (they have not
  // started yet anyway); the index loop survives the list growing.
  constexpr size_t kAhead = 8;
  size_t n = l.entries.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(l.entries[i + kAhead]);
    Component* c = l.entries[i];
    if (!c || !c->started_ || !c->enabled_ || c->destroyPending_ || !c->objectRunning_) continue;
    ActingObject acting(c);
    (c->*Callback)();
  }
}

void LifecycleDispatch::RunUpdates() { Run<&Component::Update>(update_, &Component::updateSlot_); }

void LifecycleDispatch::RunLateUpdates() { Run<&Component::LateUpdate>(late_, &Component::lateSlot_); }

// --- activation -------------------------------------------------------------

void LifecycleDispatch::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(Ref<Component>(c));
}

void LifecycleDispatch::CallEnable(Component* c) {
  if (c->enabledCalled_ || !c->enabled_ || !c->awoken_) return;
  c->enabledCalled_ = true;
  ActingObject acting(c);
  c->OnEnable();
  QueueStart(c);
}

void LifecycleDispatch::CallDisable(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

void LifecycleDispatch::Awaken(const std::vector<Component*>& comps) {
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || c->awoken_ || c->destroyPending() || !c->gameObject()->activeInHierarchy()) continue;
    c->awoken_ = true;
    ActingObject acting(c);
    c->Awake();
  }
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || c->destroyPending() || !c->gameObject()->activeInHierarchy()) continue;
    CallEnable(c);
  }
}

std::vector<Component*> LifecycleDispatch::SortedForLifecycle(const std::vector<GameObject*>& roots) const {
  std::vector<GameObject*> objs;
  for (GameObject* r : roots)
    if (r->activeInHierarchy()) CollectSubtree(r, true, objs);
  std::vector<Component*> comps;
  for (GameObject* g : objs)
    for (auto& c : g->components()) comps.push_back(c.get());
  // Only the execution order is compared. The stable sort keeps components of equal order in
  // hierarchy order, parents before children.
  std::stable_sort(comps.begin(), comps.end(),
                   [](const Component* a, const Component* b) { return OrderOf(a) < OrderOf(b); });
  return comps;
}

void LifecycleDispatch::ActivateCreated(const std::vector<GameObject*>& roots) { Awaken(SortedForLifecycle(roots)); }

void LifecycleDispatch::OnActiveChanged(GameObject* obj, bool nowActive) {
  if (nowActive) {
    Awaken(SortedForLifecycle({obj}));
    return;
  }
  std::vector<GameObject*> objs;
  CollectSubtree(obj, true, objs);
  for (GameObject* g : objs)
    for (auto& c : g->components()) {
      CallDisable(c.get());
      routines_.StopAllOf(c.get());
    }
}

void LifecycleDispatch::OnEnabledChanged(Component* c, bool nowEnabled) {
  if (!c->gameObject() || !c->gameObject()->activeInHierarchy()) return;
  if (nowEnabled) {
    if (!c->awoken_) {
      c->awoken_ = true;
      ActingObject acting(c);
      c->Awake();
    }
    CallEnable(c);
  } else {
    CallDisable(c);
  }
}

void LifecycleDispatch::RunStarts() {
  if (startQueue_.empty()) return;
  startBatch_.clear();
  startBatch_.swap(startQueue_);
  std::stable_sort(startBatch_.begin(), startBatch_.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    Component *x = a.get(), *y = b.get();
    if (!x || !y) return x && !y;
    if (OrderOf(x) != OrderOf(y)) return OrderOf(x) < OrderOf(y);
    return x->creationOrder() < y->creationOrder();
  });
  auto batch = std::move(startBatch_);
  for (auto& r : batch) {
    Component* c = r.get();
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      // Starts later, when it is next enabled.
      c->startQueued_ = false;
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    ActingObject acting(c);
    c->Start();
  }
  batch.clear();
  startBatch_ = std::move(batch);
}

}  // namespace engine
