#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/engine/time/Clock.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/DestroyQueue.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/InvokeQueue.h"
#include "platform/engine/core/LifecycleDispatch.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/time/RoutineScheduler.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/SceneSwap.h"
#include "platform/engine/core/WorldLocal.h"

namespace engine {

class GameObject;
class AsyncOperation;

// A package that takes part in the frame (physics, tweens, camera brain,
// renderer). Created on first use with World::GetSystem<T>() and owned by the
// world, so a fresh world starts with fresh systems.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnInput() {}
  virtual void OnPhysicsStep() {}  // skipped while the time scale is 0
  virtual void OnTweens() {}
  virtual void OnCameras() {}
  virtual void OnRender() {}
  // Runs after end-of-frame routines, before pending destroys are carried out.
  virtual void OnEndOfFrame() {}
  // A component is about to be destroyed: drop anything that points at it.
  virtual void OnComponentDestroyed(Component*) {}
  // Lower runs first within each phase.
  virtual int order() const { return 0; }
};

// The objects, scenes and frame loop of the running game. One world exists
// at a time; tests create a fresh one per case. The world owns the objects
// and runs the frame; the work of each phase lives in its own class:
// LifecycleDispatch (Awake to LateUpdate), RoutineScheduler, InvokeQueue,
// DestroyQueue and SceneSwap.
//
// One frame: clock tick -> scene activation -> input -> physics step ->
// Start (queued) -> Update -> routines and delayed calls -> tweens ->
// LateUpdate -> camera brain -> render -> end-of-frame routines -> pending
// destroys.
class World {
 public:
  explicit World(std::unique_ptr<Clock> clock = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Get();
  static bool Exists();
  // The open world, or null.
  static World* Current();

  // Runs one frame.
  void Step();
  // With a virtual clock: advances it by `dt` before each of `n` frames.
  void RunFrames(int n, double dt = 1.0 / 60.0);
  // Runs frames until `done` returns true or `maxFrames` have run; returns
  // whether it became true.
  bool RunUntil(const std::function<bool()>& done, int maxFrames, double dt = 1.0 / 60.0);

  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }

  Scene& activeScene() { return *active_; }
  Scene& dontDestroyOnLoadScene() { return persistent_; }

  template <class T>
  T& GetSystem() {
    auto key = std::type_index(typeid(T));
    auto it = systemIndex_.find(key);
    if (it != systemIndex_.end()) return static_cast<T&>(*it->second);
    auto sys = std::make_unique<T>();
    T& ref = *sys;
    AddSystem(key, std::move(sys));
    return ref;
  }
  // This world's value of a WorldLocal (see WorldLocal.h).
  WorldLocalValue* LocalValue(size_t index) {
    if (index >= locals_.size()) MakeLocals();
    return locals_[index].get();
  }

  template <class T>
  T* FindSystem() {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Every live object of every scene, in creation order.
  std::vector<GameObject*> AllObjects() const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;

  // Replaces every object that is not in the process-wide scene with the
  // given roots (which the caller has created inactive-in-lifecycle) at the
  // next frame start. Used by SceneManager.
  void BeginSceneSwap(Scene newScene, std::function<bool(Scene&)> build);

  // Pause/focus notifications from the front end.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();

  // --- engine internals used by GameObject, Component and the loaders ---
  GameObject* NewObject(const std::string& name, Scene* scene);
  void RegisterComponent(Component* c);
  // A component added at run time to an active object: Awake and OnEnable now.
  void ActivateComponent(Component* c);
  static inline bool inEndOfFramePhase = false;
  // Runs Awake/OnEnable for freshly created objects (a load or an
  // Instantiate) that are active in hierarchy, in execution order.
  void ActivateCreated(const std::vector<GameObject*>& roots);
  void OnActiveChanged(GameObject* obj, bool nowActive);
  void OnEnabledChanged(Component* c, bool nowEnabled);
  void QueueDestroy(Object* obj, float delay);
  void DestroyNow(Object* obj);
  void MoveToScene(GameObject* root, Scene* scene);
  bool lifecycleSuppressed() const { return suppressLifecycle_ > 0; }
  struct LifecycleHold {
    World& w;
    explicit LifecycleHold(World& world) : w(world) { ++w.suppressLifecycle_; }
    ~LifecycleHold() { --w.suppressLifecycle_; }
  };

  Coroutine StartRoutine(Component* owner, Routine r);
  void StopRoutine(Coroutine c) { routines_.Stop(c); }
  void StopRoutinesOf(Component* owner) { routines_.StopAllOf(owner); }
  int runningRoutineCount() const { return routines_.runningCount(); }
  // Components walked by the Update pass (only those that override Update).
  size_t updateListSize() const { return dispatch_.updateCount(); }
  void AddInvoke(Component* owner, const std::string& op, float delay, float repeat);
  void CancelInvokes(Component* owner, const std::string* op) { invokes_.Cancel(owner, op); }
  bool HasInvoke(const Component* owner, const std::string& op) const { return invokes_.Has(owner, op); }

 private:
  friend class DestroyQueue;

  void AddSystem(std::type_index key, std::unique_ptr<EngineSystem> sys);
  void TickClock();
  void CompactObjects();
  void ForEachSystem(void (EngineSystem::*fn)());
  void MakeLocals();

  std::unique_ptr<Clock> clock_;
  double lastClock_ = 0;
  double scaledTime_ = 0;
  double unscaledTime_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  bool objectsHaveHoles_ = false;  // a destroy batch left empty slots
  std::unique_ptr<Scene> activeStore_;
  Scene* active_;
  Scene persistent_;
  uint64_t nextCreation_ = 1;
  int suppressLifecycle_ = 0;

  std::map<std::type_index, EngineSystem*> systemIndex_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  // The values of every WorldLocal: made first, dropped last.
  std::vector<std::unique_ptr<WorldLocalValue>> locals_;

  // The phases of the frame (torn down before the systems and objects).
  RoutineScheduler routines_;
  LifecycleDispatch dispatch_{routines_};
  InvokeQueue invokes_;
  DestroyQueue destroyer_{*this};
  SceneSwap sceneSwap_;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& o : objects_) {
    if (!o || o->destroyPending()) continue;
    for (auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get()))
        if (includeInactive || (o->activeInHierarchy() && c->enabled())) out.push_back(t);
  }
  return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (auto& o : objects_) {
    if (!o || o->destroyPending()) continue;
    for (auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get()))
        if (includeInactive || (o->activeInHierarchy() && c->enabled())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Get().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Get().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
