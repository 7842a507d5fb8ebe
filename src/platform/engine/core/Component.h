#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/engine/content/Variant.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Routine;
struct Collision;
template <class F>
Routine RoutineOf(F f);

// Handle to a running routine, returned by StartCoroutine.
struct Coroutine {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Coroutine&) const = default;
};

// Which per-frame callbacks a component type overrides. The world keeps a
// list per callback holding only the components that override it.
enum CallbackBits : uint8_t {
  kUpdateCallback = 1,
  kLateUpdateCallback = 2,
  kAllCallbacks = 0xff,
};

// Base of everything attached to a GameObject.
//
// Start-up guarantees:
//  - Awake runs when the component is created on an object that is active in
//    the hierarchy (or when its object first becomes active). Siblings and
//    other objects of the same load exist but may not have run Awake yet.
//  - Start runs once, before the component's first Update, at the start of
//    the next update phase, while the component is enabled and active. By
//    then every object of the scene has run Awake.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;
  std::string DisplayName() const override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Routines run on this component and stop with it: deactivating its object
  // stops them; destroying the component drops them at their next resume.
  Coroutine StartCoroutine(Routine routine);
  // Starts the routine a lambda returns, keeping the lambda (and so its
  // captures) alive until the routine ends: pass the lambda, not its call.
  template <class F>
    requires(std::is_invocable_v<F&>)
  Coroutine StartCoroutine(F&& makeRoutine) {
    return StartCoroutine(RoutineOf(std::forward<F>(makeRoutine)));
  }
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();

  // Calls a registered operation of this component by name after `seconds`
  // of scaled time (repeating every `repeatRate` seconds if > 0).
  void Invoke(const std::string& op, float seconds);
  void InvokeRepeating(const std::string& op, float seconds, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(const std::string& op);
  bool IsInvoking(const std::string& op) const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionStay(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Engine bookkeeping.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  uint64_t creationOrder() const { return creationOrder_; }
  uint8_t callbacks() const { return callbacks_; }

 protected:
  // A component without an enable switch (a Transform) keeps enabled() true.
  virtual bool HasEnableSwitch() const { return true; }

 private:
  friend class World;
  friend class GameObject;
  friend class LifecycleDispatch;
  friend class RoutineScheduler;
  friend class DestroyQueue;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  uint8_t callbacks_ = kAllCallbacks;
  // Its object is active in the hierarchy and not being destroyed: a copy
  // kept by the object, so the frame pass reads only the component.
  bool objectRunning_ = true;
  uint32_t updateSlot_ = UINT32_MAX;  // place in the world's Update list
  uint32_t lateSlot_ = UINT32_MAX;    // place in the LateUpdate list
  uint32_t firstRoutine_ = UINT32_MAX;  // newest routine running on this component
  uint64_t creationOrder_ = 0;
};

// The callbacks T overrides, found from the types of &T::Update and
// &T::LateUpdate. An override the engine cannot see (a private one) counts
// as overridden.
template <class T>
constexpr uint8_t CallbacksOverriddenBy() {
  uint8_t m = 0;
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kUpdateCallback;
  } else {
    m |= kUpdateCallback;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kLateUpdateCallback;
  } else {
    m |= kLateUpdateCallback;
  }
  return m;
}

}  // namespace engine

// The component templates above are defined with GameObject; including it
// here means every user of Component can call them.
#include "platform/engine/core/GameObject.h"
