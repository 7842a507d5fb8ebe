#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"

namespace engine {

class GameObject;
class RoutineScheduler;

// Awake, OnEnable, Start, Update, LateUpdate and OnDisable of every
// component, in execution order then creation order.
//
// The Update and LateUpdate lists hold only the components whose type
// overrides that callback; a destroyed component leaves a hole that is
// closed before the next pass. A pass reads each component's flags and its
// object's cached active-in-hierarchy flag, and nothing else.
class LifecycleDispatch {
 public:
  explicit LifecycleDispatch(RoutineScheduler& routines) : routines_(routines) {}

  void Register(Component* c);
  // The component is going away: it leaves the frame lists.
  void Forget(Component* c);

  void Awaken(const std::vector<Component*>& comps);
  void ActivateCreated(const std::vector<GameObject*>& roots);
  void OnActiveChanged(GameObject* obj, bool nowActive);
  void OnEnabledChanged(Component* c, bool nowEnabled);
  void CallDisable(Component* c);

  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();

  size_t updateCount() const { return update_.size() - update_.holes; }

 private:
  struct List {
    std::vector<Component*> entries;
    size_t holes = 0;
    bool unsorted = false;
    size_t size() const { return entries.size(); }
  };

  template <void (Component::*Callback)()>
  static void Run(List& l, uint32_t Component::*slot);
  static void Add(List& l, Component* c, uint32_t Component::*slot);
  static void Remove(List& l, Component* c, uint32_t Component::*slot);
  static void Tidy(List& l, uint32_t Component::*slot);
  void CallEnable(Component* c);
  void QueueStart(Component* c);
  std::vector<Component*> SortedForLifecycle(const std::vector<GameObject*>& roots) const;

  RoutineScheduler& routines_;
  List update_;
  List late_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startBatch_;
};

// The subtree under `root` (itself first), depth first; with stopAtInactive,
// inactive children and what is below them are left out.
void CollectSubtree(GameObject* root, bool stopAtInactive, std::vector<GameObject*>& out);

}  // namespace engine
