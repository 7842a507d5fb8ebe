/*
 * Turns calls configured in content into operations on live objects, and writes them back as JSON.
 * Reading sizes the list and queues one resolver on the load context for each well-formed entry;
 * target, operation and fixed argument are settled only when that resolver runs. Invoking finds
 * the operation by name on the resolved target and picks the fixed or the event's argument.
 * Writing uses the same `target`, `op` and `arg` keys that reading expects.
 */
#include "platform/engine/core/PersistentEvent.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"

namespace engine {

// A fixed argument wins over the event's: a slider that passes 0.5 to a call configured with 2
// sends 2. A failed call is logged and control returns normally, so PersistentEvent::Invoke goes
// on with the rest of its list.
void InvokePersistentCall(const PersistentCall& call, const Arg& dynamicArg) {
  Object* target = call.target.get();
  if (!target) return;  // the target was destroyed: the call is skipped, as a null listener
  const OpInfo* info = target->typeInfo() ? target->typeInfo()->FindOp(call.op) : nullptr;
  Arg arg = call.arg ? *call.arg : dynamicArg;
  // Lets an event that carries a value drive an operation that takes none: the value is dropped
  // before CallOp sees it.
  if (info && info->arg == ArgKind::None) arg = {};
  std::string err;
  if (!CallOp(target, call.op, arg, &err)) Debug::LogWarning("Call " + call.op + " on " + target->DisplayName() + ": " + err);
}

namespace {
// Finds the object that carries `op`: the target itself, or for an object
// target without a component named, the first of its components that has it.
Object* Carrier(Object* target, const std::string& op) {
  if (target->typeInfo() && target->typeInfo()->FindOp(op)) return target;
  if (auto* go = dynamic_cast<GameObject*>(target))
    for (auto& c : go->components())
      if (c->typeInfo() && c->typeInfo()->FindOp(op)) return c.get();
  return nullptr;
}

// Returns false with `out` untouched when the JSON does not fit `kind`. A `break` leads to the
// shared type error below the switch; the None and Object cases return by themselves.
bool ReadArg(const Json& j, ArgKind kind, Arg& out, LoadContext& c) {
  switch (kind) {
    case ArgKind::None: c.Error("the operation takes no argument"); return false;
    case ArgKind::Int:
      // Stricter than Float: 2 is accepted for both kinds, but 2.0 is a floating-point number in
      // JSON and is refused here.
      if (!j.is_number_integer()) break;
      out = j.get<int>();
      return true;
    case ArgKind::Float:
      if (!j.is_number()) break;
      out = j.get<float>();
      return true;
    case ArgKind::Bool:
      if (!j.is_boolean()) break;
      out = j.get<bool>();
      return true;
    case ArgKind::String:
      if (!j.is_string()) break;
      out = j.get<std::string>();
      return true;
    case ArgKind::Any:
      // The integer test has to come before is_number(), which is also true for integers; the
      // other way round, 3 would be stored as a float.
      if (j.is_boolean()) out = std::any(j.get<bool>());
      else if (j.is_number_integer()) out = std::any(j.get<int>());
      else if (j.is_number()) out = std::any(j.get<float>());
      else if (j.is_string()) out = std::any(j.get<std::string>());
      else if (j.is_null()) out = std::any();
      else break;
      return true;
    case ArgKind::Object: {
      // An explicit null is a valid argument, an empty reference, and not a failed lookup.
      if (j.is_null()) {
        out = Ref<Object>();
        return true;
      }
      Object* o = c.ResolveRef(j, "", [](Object*) { return true; });
      if (!o) return false;
      out = Ref<Object>(o);
      return true;
    }
  }
  c.Error(std::string("the argument must be ") + ArgKindName(kind) + ", found " + j.type_name());
  return false;
}
}  // namespace

// The resolvers keep the address of `calls` and an index into it, and refer to `c`. Until they
// have run, the vector must not move or shrink and the context must stay alive.
void ReadPersistentCalls(std::vector<PersistentCall>& calls, const Json& j, LoadContext& c, ArgKind dynamicKind) {
  calls.clear();
  if (!j.is_array()) return c.Error("expected a list of calls");
  // Sized up front so that index i in the JSON is index i in the list. A malformed entry keeps its
  // slot with an empty target, which InvokePersistentCall skips.
  calls.resize(j.size());
  auto* list = &calls;
  for (size_t i = 0; i < j.size(); ++i) {
    LoadContext::Scope s(c, "[" + std::to_string(i) + "]");
    const Json& e = j[i];
    if (!e.is_object() || !e.contains("target") || !e.contains("op") || !e["op"].is_string()) {
      c.Error("a call needs \"target\" and \"op\"");
      continue;
    }
    // The scope that adds "[i]" to the path ends with this iteration, so the text is saved now for
    // errors the resolver reports later.
    std::string where = c.Where();
    // `e` is captured by copy, so the resolver does not depend on the JSON document still being
    // there.
    c.resolvers.push_back([list, i, e, &c, where, dynamicKind] {
      auto saved = c.pathStack;
      c.pathStack = {where};
      PersistentCall& call = (*list)[i];
      call.op = e["op"].get<std::string>();
      Object* t = c.ResolveRef(e["target"], "", [](Object*) { return true; });
      if (t) {
        Object* carrier = Carrier(t, call.op);
        if (!carrier) {
          c.Error("\"" + t->DisplayName() + "\" has no operation \"" + call.op + "\"");
        } else {
          const OpInfo* info = carrier->typeInfo()->FindOp(call.op);
          // Stores the object that has the operation, which may be a component of the one named in
          // content. Invoking then needs no search, and writing refers to that component.
          call.target = Ref<Object>(carrier);
          // Without `arg`, the event's own argument has to fit the operation. An int event may
          // feed a Float operation, but a float event on an Int operation is an error; Any accepts
          // whatever comes.
          if (e.contains("arg")) {
            Arg a;
            if (ReadArg(e["arg"], info->arg, a, c)) call.arg = a;
          } else if (info->arg != ArgKind::None && info->arg != dynamicKind && info->arg != ArgKind::Any &&
                     !(info->arg == ArgKind::Float && dynamicKind == ArgKind::Int)) {
            c.Error("\"" + call.op + "\" takes " + ArgKindName(info->arg) + " but no \"arg\" is given" +
                    (dynamicKind == ArgKind::None ? "" : std::string(" and the event passes ") + ArgKindName(dynamicKind)));
          }
        }
      }
      c.pathStack = saved;
    });
  }
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls, SaveContext& c) {
  Json a = Json::array();
  for (auto& call : calls) {
    Json e;
    e["target"] = c.RefTo(call.target.get());
    e["op"] = call.op;
    if (call.arg) {
      std::visit(
          [&](auto&& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
            } else if constexpr (std::is_same_v<V, Ref<Object>>) {
              e["arg"] = c.RefTo(v.get());
            } else if constexpr (std::is_same_v<V, std::any>) {
              // any_cast on a pointer gives null for a different type instead of throwing, so the
              // four types ReadArg can store are tried in turn.
              if (auto* b = std::any_cast<bool>(&v)) e["arg"] = *b;
              else if (auto* i = std::any_cast<int>(&v)) e["arg"] = *i;
              else if (auto* f = std::any_cast<float>(&v)) e["arg"] = *f;
              else if (auto* t = std::any_cast<std::string>(&v)) e["arg"] = *t;
            } else {
              e["arg"] = v;
            }
          },
          *call.arg);
    }
    a.push_back(e);
  }
  return a;
}

}  // namespace engine
