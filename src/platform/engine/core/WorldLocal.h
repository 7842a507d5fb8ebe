#pragma once
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/engine/core/Object.h"

namespace engine {

// One value of a WorldLocal, as a world holds it.
class WorldLocalValue {
 public:
  virtual ~WorldLocalValue() = default;
};

// What every WorldLocal has in common: its place among the world's values
// and how to make a fresh one.
class WorldLocalSlot {
 public:
  WorldLocalSlot(const WorldLocalSlot&) = delete;
  WorldLocalSlot& operator=(const WorldLocalSlot&) = delete;
  size_t index() const { return index_; }
  std::unique_ptr<WorldLocalValue> MakeValue() const { return make_(*this); }

  // Every slot declared so far, in declaration order; a world makes one
  // value of each when it opens.
  static size_t Count();
  static const WorldLocalSlot& At(size_t index);
  // Puts every stand-in back to its declared value (a world does as it
  // opens and once it has closed).
  static void ResetStandIns();

 protected:
  using Make = std::unique_ptr<WorldLocalValue> (*)(const WorldLocalSlot&);
  using ResetStandIn = void (*)(WorldLocalSlot&);
  WorldLocalSlot(Make make, ResetStandIn reset);
  ~WorldLocalSlot() = default;
  // The world's value of this slot, or null when no world is open. Read on
  // every Instance of every singleton, so the open world's values are kept
  // where an inline read finds them.
  WorldLocalValue* Current() const { return index_ < openCount_ ? openValues_[index_].get() : CurrentSlow(); }

 private:
  friend class World;
  // The open world's values, set by the world as it opens, grows and closes.
  static void Open(std::unique_ptr<WorldLocalValue>* values, size_t count) {
    openValues_ = values;
    openCount_ = count;
  }
  // A slot declared after the world opened, or no world open.
  WorldLocalValue* CurrentSlow() const;

  static inline std::unique_ptr<WorldLocalValue>* openValues_ = nullptr;
  static inline size_t openCount_ = 0;
  Make make_;
  ResetStandIn resetStandIn_;
  size_t index_;
};

// State of the running game that a singleton or a component class keeps
// for all its instances: declared like a static, held by the world. Each
// world starts with its own copy of the initial value and drops it when it
// closes, so nothing one game left behind reaches the next. With no world
// open (before the first, between two, while one closes) reads and writes go
// to a stand-in that no world sees, back at the initial value whenever a
// world opens or has closed.
//
//   static inline engine::WorldLocal<std::vector<Ref<Car>>> live;
//   live->push_back(this);
//
// Values are made when the world opens; read them from the main thread, or
// from another thread only while the world is certain to stay open.
template <class T>
class WorldLocal : public WorldLocalSlot {
 public:
  WorldLocal() : WorldLocalSlot(&MakeFresh, &ResetDetached) {}
  explicit WorldLocal(T initial)
      : WorldLocalSlot(&MakeFresh, &ResetDetached), initial_(std::move(initial)), detached_(initial_) {}

  T& get() {
    auto* v = static_cast<Value*>(Current());
    return v ? v->value : detached_;
  }
  const T& get() const { return const_cast<WorldLocal*>(this)->get(); }
  T* operator->() { return &get(); }
  const T* operator->() const { return &get(); }
  T& operator*() { return get(); }
  const T& operator*() const { return get(); }
  // A flag or a counter reads and writes as the plain value.
  operator T&() { return get(); }
  operator const T&() const { return get(); }
  WorldLocal& operator=(T v) {
    get() = std::move(v);
    return *this;
  }

 private:
  struct Value : WorldLocalValue {
    explicit Value(const T& v) : value(v) {}
    T value;
  };
  static std::unique_ptr<WorldLocalValue> MakeFresh(const WorldLocalSlot& slot) {
    return std::make_unique<Value>(static_cast<const WorldLocal&>(slot).initial_);
  }
  static void ResetDetached(WorldLocalSlot& slot) {
    auto& self = static_cast<WorldLocal&>(slot);
    self.detached_ = self.initial_;
  }
  T initial_{};
  T detached_{};
};

// The one object of a kind the running world has (the ads facade, the level
// manager, the camera rig): a Ref that the world holds, read and written as
// one. Reads null in a new world until its object sets itself.
template <class T>
class WorldRef {
 public:
  T* get() const { return ref_->get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator Ref<T>() const { return *ref_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  WorldRef& operator=(T* p) {
    *ref_ = p;
    return *this;
  }
  WorldRef& operator=(const Ref<T>& r) {
    *ref_ = r;
    return *this;
  }
  Handle handle() const { return ref_->handle(); }

 private:
  WorldLocal<Ref<T>> ref_;
};

}  // namespace engine
