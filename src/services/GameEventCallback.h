#pragma once
#include <any>
#include <cstring>
#include <functional>
#include <string>

namespace Vantoro::BroadcastSystem {

// A subscriber of a broadcast event. Two callbacks are equal when they call
// the same operation on the same target, so a component can unsubscribe the
// very registration it made.
template <class... A>
class EventCallback {
 public:
  EventCallback() = default;
  EventCallback(const void* target, std::string key, std::function<void(A...)> fn)
      : target_(target), key_(std::move(key)), fn_(std::move(fn)) {}

  // Binds a member operation of an object.
  template <class T>
  static EventCallback Bind(T* obj, void (T::*method)(A...)) {
    std::string key(reinterpret_cast<const char*>(&method), sizeof(method));
    return EventCallback(obj, typeid(T).name() + key, [obj, method](A... a) { (obj->*method)(a...); });
  }

  void operator()(A... a) const {
    if (fn_) fn_(a...);
  }
  explicit operator bool() const { return bool(fn_); }
  bool operator==(const EventCallback& o) const { return target_ == o.target_ && key_ == o.key_; }

 private:
  const void* target_ = nullptr;
  std::string key_;
  std::function<void(A...)> fn_;
};

using Action = EventCallback<>;
using ActionWithObject = EventCallback<const std::any&>;

}  // namespace Vantoro::BroadcastSystem
