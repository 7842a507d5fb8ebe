#pragma once
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::ads {

// A list of handlers an SDK object raises. Handlers are added on the main
// thread and raised from the SDK's thread, so the list is guarded; a raise
// calls a copy, so a handler may unsubscribe itself or others.
template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;

  int Subscribe(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(nextId_, std::move(h));
    return nextId_++;
  }
  void Unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](auto& e) { return e.first == id; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  int count() const {
    std::lock_guard lock(mutex_);
    return int(handlers_.size());
  }
  void Raise(A... a) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& h : copy)
      if (h.second) h.second(a...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace platform::ads
