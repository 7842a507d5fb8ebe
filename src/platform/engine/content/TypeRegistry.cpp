#include "platform/engine/content/TypeRegistry.h"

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
struct QueuedTypes {
  std::vector<void (*)()> plain, withBase;
};
QueuedTypes& Queued() {
  static QueuedTypes q;
  return q;
}
}  // namespace

void QueueTypeRegistration(void (*registerType)(), bool hasBase) {
  (hasBase ? Queued().withBase : Queued().plain).push_back(registerType);
}

void RegisterQueuedTypes() {
  for (auto* r : Queued().plain) r();
  for (auto* r : Queued().withBase) r();
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(const std::string& name, const std::string& cppName) {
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
