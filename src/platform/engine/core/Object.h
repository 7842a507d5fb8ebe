#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class TypeInfo;

// A slot index plus the generation it was handed out in. Slot 0 is never
// used, so a zero handle is the null handle.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
  uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
  static Handle FromPacked(uint64_t v) { return {uint32_t(v & 0xffffffffu), uint32_t(v >> 32)}; }
};

// Base of everything that lives in a scene (objects and their components) and
// of loaded assets. Every object owns a handle in the global table so that
// references can tell when their target is gone.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  uint64_t GetInstanceID() const { return handle_.Packed(); }
  // True once Destroy has been asked for; the object still answers until the
  // end of the frame, as game code expects.
  bool destroyPending() const { return destroyPending_; }

  // The registered type of this object (null for unregistered ones).
  const TypeInfo* typeInfo() const { return typeInfo_; }
  void SetTypeInfo(const TypeInfo* t) { typeInfo_ = t; }
  virtual std::string DisplayName() const { return {}; }

  // Deferred to the end of the frame; with a delay, after that many seconds
  // of scaled time. A GameObject takes its children with it.
  static void Destroy(Object* obj, float seconds = 0.f);
  static void DestroyImmediate(Object* obj);
  static void DontDestroyOnLoad(Object* obj);

  static Object* Resolve(Handle h);

 protected:
  friend class World;
  friend class DestroyQueue;
  friend class LifecycleDispatch;
  friend class RoutineScheduler;
  bool destroyPending_ = false;

 private:
  // Frees the handle early: references read as null from now on while the
  // memory stays until the destroy batch ends.
  void ReleaseHandle();
  Handle handle_;
  bool handleReleased_ = false;
  const TypeInfo* typeInfo_ = nullptr;
};

// A reference to another object or component that reads as null once its
// target is destroyed. The only way game code holds another object beyond a call.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& o) : handle_(o.handle()) {}

  T* get() const {
    if (handle_.index == 0) return nullptr;
    Object* o = Object::Resolve(handle_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  Ref& operator=(T* p) {
    handle_ = p ? static_cast<const Object*>(p)->handle() : Handle{};
    return *this;
  }
  Handle handle() const { return handle_; }
  static Ref FromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }

 private:
  Handle handle_;
};

}  // namespace engine
