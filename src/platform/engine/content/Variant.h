#pragma once
#include <any>
#include <string>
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

}  // namespace engine
