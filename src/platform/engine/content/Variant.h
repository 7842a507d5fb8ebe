#pragma once
#include <any>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/engine/core/Object.h"

namespace engine {

// The argument of a data-driven call (button click, event reaction, trigger
// point, animation event, SendMessage): nothing, or one int, float, bool,
// string or object reference, or an untyped payload (a broadcast's message).
enum class ArgKind { None, Int, Float, Bool, String, Object, Any };

using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>, std::any>;

inline ArgKind KindOf(const Arg& a) { return static_cast<ArgKind>(a.index()); }
const char* ArgKindName(ArgKind k);

// How an argument of type P travels in an Arg (void: no argument).
template <class P>
constexpr ArgKind ArgKindOf() {
  if constexpr (std::is_void_v<P>) return ArgKind::None;
  else if constexpr (std::is_same_v<P, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<P, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<P, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<P, std::string>) return ArgKind::String;
  else if constexpr (std::is_same_v<P, std::any>) return ArgKind::Any;
  else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<Object, std::remove_pointer_t<P>>) return ArgKind::Object;
  else static_assert(sizeof(P) == 0, "an argument must be int, float, bool, string, payload or object");
}

}  // namespace engine
