// The defaults the saver compares against: each field's value on a new object
// of the type being saved. A base's field takes the derived type's value, as
// a derived constructor may set it differently.
#include <set>

#include "platform/engine/content/FieldCodec.h"
#include "platform/engine/content/TypeRegistry.h"

namespace engine {

const std::vector<SavedField>& TypeInfo::SavedFields() const {
  if (savedFields_) return *savedFields_;
  auto out = std::make_shared<std::vector<SavedField>>();
  // A type content cannot make (abstract, or made only by code) has no
  // defaults: its fields are always written.
  std::unique_ptr<Object> fresh = factory ? factory() : nullptr;
  SaveContext sc;
  std::set<std::string> seen;
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields) {
      if (f.flags.noSave || !seen.insert(f.name).second) continue;
      SavedField s{&f, std::nullopt};
      if (fresh) s.byDefault = f.write(static_cast<const void*>(fresh.get()), sc);
      out->push_back(std::move(s));
    }
  savedFields_ = std::move(out);
  return *savedFields_;
}

}  // namespace engine
