#pragma once
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/content/Reflection.h"

namespace engine {

// One call configured in content: an operation on a target object with an
// optional fixed argument. Without one, the call receives the event's own
// argument (when the event has one).
struct PersistentCall {
  Ref<Object> target;
  std::string op;
  std::optional<Arg> arg;
};

void InvokePersistentCall(const PersistentCall& call, const Arg& dynamicArg);
// Reads a list of calls; checks each operation exists on its target and takes
// the argument given (or `dynamicKind` when no argument is given).
void ReadPersistentCalls(std::vector<PersistentCall>& calls, const Json& j, LoadContext& c, ArgKind dynamicKind);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls, SaveContext& c);

// A list of calls made when something happens (a button click, a slider
// change, a trigger point): calls set in content plus listeners added in code.
template <class... A>
class PersistentEvent {
  static_assert(sizeof...(A) <= 1, "events carry at most one argument");

 public:
  std::vector<PersistentCall> calls;

  int AddListener(std::function<void(A...)> fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return int(listeners_.size()); }

  void Invoke(A... a) {
    Arg dyn = MakeArg(a...);
    // Copies: a call may change the lists (a button that rewires itself).
    auto cs = calls;
    for (auto& c : cs) InvokePersistentCall(c, dyn);
    auto ls = listeners_;
    for (auto& l : ls) l.second(a...);
  }

 private:
  static Arg MakeArg() { return {}; }
  template <class V>
  static Arg MakeArg(const V& v) {
    if constexpr (std::is_same_v<V, std::any>)
      return Arg(std::in_place_type<std::any>, v);
    else if constexpr (std::is_pointer_v<V>)
      return Ref<Object>(static_cast<Object*>(v));
    else
      return Arg(v);
  }
  std::vector<std::pair<int, std::function<void(A...)>>> listeners_;
  int nextId_ = 1;
};

template <class... A>
struct FieldCodec<PersistentEvent<A...>> {
  static void Read(PersistentEvent<A...>& v, const Json& j, LoadContext& c) {
    ArgKind k = ArgKind::None;
    if constexpr (sizeof...(A) == 1) k = ArgKindOf<std::decay_t<A>...>();
    ReadPersistentCalls(v.calls, j, c, k);
  }
  static Json Write(const PersistentEvent<A...>& v, SaveContext& c) { return WritePersistentCalls(v.calls, c); }
};

}  // namespace engine
