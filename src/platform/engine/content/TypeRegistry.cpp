#include "platform/engine/content/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/engine/core/Debug.h"

namespace engine {

const OpInfo* TypeInfo::FindOp(const std::string& op) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->ops.find(op);
    if (it != t->ops.end()) return &it->second;
  }
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(const std::string& f) const {
  // The result points into a vector, so adding a field to that type can invalidate it.
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& fi : t->fields)
      if (fi.name == f) return &fi;
  return nullptr;
}

bool TypeInfo::AcceptsField(const std::string& f) const {
  if (!FindField(f)) return true;
  Debug::LogError("Type " + name + ": a second field named \"" + f + "\" is refused");
  return false;
}

bool TypeInfo::AcceptsOp(const std::string& op) const {
  // Only this type's own operations count: a derived type may reuse a base's name, and FindOp then
  // meets the derived one first.
  if (!ops.count(op)) return true;
  Debug::LogError("Type " + name + ": a second operation named \"" + op + "\" is refused");
  return false;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

namespace {
struct QueuedType {
  void (*registerType)();
  const char* name;
  const char* baseCppName;  // null: no base
};
// "engine::Graphic" for the typeid name of Graphic.
std::string Demangled(const char* cppName) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> s(abi::__cxa_demangle(cppName, nullptr, nullptr, &status), std::free);
  return status == 0 && s ? std::string(s.get()) : std::string(cppName);
}
std::vector<QueuedType>& Queued() {
  static std::vector<QueuedType> q;
  return q;
}
}  // namespace

void QueueTypeRegistration(void (*registerType)(), const char* name, const char* baseCppName) {
  Queued().push_back({registerType, name, baseCppName});
}

void RegisterQueuedTypes() {
  // Rounds: each registers the types whose base is there, so a chain of
  // bases registers in order whatever order the files were linked in.
  std::vector<QueuedType> waiting = Queued();
  while (!waiting.empty()) {
    std::vector<QueuedType> later;
    for (const QueuedType& q : waiting)
      if (!q.baseCppName || TypeOfCpp(q.baseCppName))
        q.registerType();
      else
        later.push_back(q);
    if (later.size() == waiting.size()) {
      // A base nobody registers: the types still register, without the
      // base's fields and operations, and the log says which.
      for (const QueuedType& q : later) {
        q.registerType();
        Debug::LogError(std::string("Type ") + q.name + ": its base " + Demangled(q.baseCppName) +
                        " is not registered (add TL_REGISTER_TYPE beside the base's definition)");
      }
      break;
    }
    waiting = std::move(later);
  }
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(const std::string& name, const std::string& cppName) {
  // A name already present returns its existing entry and ignores cppName.
  auto& slot = byName_[name];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = name;
    slot->cppName = cppName;
    byCpp_[cppName] = slot.get();
  }
  return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindByCppName(std::string_view cppName) const {
  auto it = byCpp_.find(cppName);
  return it == byCpp_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

const TypeInfo* TypeOfCpp(const char* mangled) { return TypeRegistry::Get().FindByCppName(mangled); }

}  // namespace engine
