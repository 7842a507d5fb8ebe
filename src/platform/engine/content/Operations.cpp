/*
 * Runs an operation on an object by name, after fitting the typed argument to the kind that the
 * operation's registration asks for.
 */
#include "platform/engine/content/Operations.h"

#include <variant>

#include "platform/engine/content/TypeRegistry.h"

namespace engine {

std::any ToAny(const Arg& arg) {
  return std::visit(
      [](auto&& v) -> std::any {
        using V = std::decay_t<decltype(v)>;
        // An empty argument and a null reference both become an empty any, while an object is
        // boxed as a raw pointer, which does not keep it alive.
        if constexpr (std::is_same_v<V, std::monostate>) return {};
        else if constexpr (std::is_same_v<V, Ref<Object>>) return v.get() ? std::any(v.get()) : std::any();
        else return std::any(v);
      },
      arg);
}

bool CallOp(Object* target, const std::string& op, const Arg& arg, std::string* error) {
  auto fail = [&](const std::string& e) {
    if (error) *error = e;
    return false;
  };
  if (!target) return fail("the target is gone");
  const TypeInfo* t = target->typeInfo();
  const OpInfo* info = t ? t->FindOp(op) : nullptr;
  if (!info) return fail((t ? t->name : std::string("object")) + " has no operation \"" + op + "\"");
  ArgKind given = KindOf(arg);
  Arg a = arg;
  // A whole number may feed a float operation.
  if (info->arg == ArgKind::Float && given == ArgKind::Int) a = float(std::get<int>(arg));
  else if (info->arg == ArgKind::Any && given != ArgKind::Any) a = ToAny(arg);
  else if (info->arg != given)
    return fail("\"" + op + "\" takes " + ArgKindName(info->arg) + ", given " + ArgKindName(given));
  // True means the operation was called, not that it had an effect; error is then left as it was.
  info->call(target, a);
  return true;
}

}  // namespace engine
