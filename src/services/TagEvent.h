#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/core/PersistentEvent.h"

namespace Vantoro::TagSystem {

// Listeners added in code, called in the order they were added.
template <class... A>
class TagEvent {
 public:
  int AddListener(std::function<void(A...)> fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
  }
  int listenerCount() const { return int(listeners_.size()); }

  void Invoke(A... a) {
    // A copy: a listener may add or remove listeners while being called.
    auto ls = listeners_;
    for (auto& l : ls) l.second(a...);
  }

 private:
  std::vector<std::pair<int, std::function<void(A...)>>> listeners_;
  int nextId_ = 1;
};

// A reaction list of a tag: calls set in content, then listeners added in
// code. Operations take at most one argument, so a call set in content
// receives the tagger the reaction is about (for a contact, the tagger that
// reports it); code listeners receive every argument.
template <class First, class... Rest>
class TagReaction : public TagEvent<First*, Rest*...> {
 public:
  std::vector<engine::PersistentCall> calls;

  void Invoke(First* subject, Rest*... others) {
    engine::Arg dyn = engine::Ref<engine::Object>(subject);
    auto cs = calls;
    for (auto& c : cs) engine::InvokePersistentCall(c, dyn);
    TagEvent<First*, Rest*...>::Invoke(subject, others...);
  }
};

}  // namespace Vantoro::TagSystem

namespace engine {
template <class... A>
struct FieldCodec<Vantoro::TagSystem::TagReaction<A...>> {
  static void Read(Vantoro::TagSystem::TagReaction<A...>& v, const Json& j, LoadContext& c) {
    ReadPersistentCalls(v.calls, j, c, ArgKind::Object);
  }
  static Json Write(const Vantoro::TagSystem::TagReaction<A...>& v, SaveContext& c) {
    return WritePersistentCalls(v.calls, c);
  }
};
}  // namespace engine
