#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/content/Variant.h"

namespace engine {

using Json = nlohmann::json;
class LoadContext;
class SaveContext;

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Object*, const Arg&)> call;
};

// What a field is kept for besides being read from content. Every field is
// read from content and written by the saver unless a flag says otherwise:
//   noSave      the saver never writes it (a value the object works out or
//               counts at run time); content may still set it, and a copy
//               of a live object starts it afresh
//   editorOnly  for the content tools: written to files, left out of the
//               game's own copies of live objects (Instantiate)
struct FieldFlags {
  bool noSave = false;
  bool editorOnly = false;
};

struct FieldInfo {
  std::string name;
  FieldFlags flags;
  // Reads the JSON value into the object; reports problems to the context.
  // `self` is the Object* of a registered object, or the address of a plain struct.
  std::function<void(void* self, const Json&, LoadContext&)> read;
  std::function<Json(const void* self, SaveContext&)> write;
};

// What content and data-driven calls know of a registered type: its name,
// how to make one, its fields and operations, its base.
// A field as the saver writes it for one type: its value on a new object of
// that type (nullopt when the type cannot make one), so that a field still
// at it need not be written.
struct SavedField {
  const FieldInfo* field = nullptr;
  std::optional<Json> byDefault;
};

class TypeInfo {
 public:
  std::string name;
  std::string cppName;  // typeid name, to find the entry of a C++ type
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Object>()> factory;
  std::vector<FieldInfo> fields;
  std::map<std::string, OpInfo> ops;
  int executionOrder = 0;
  uint8_t callbacks = kAllCallbacks;  // per-frame callbacks a component overrides
  bool reflected = false;  // T::Reflect has run for this entry
  bool isComponent = false;
  bool isTransform = false;
  bool isAsset = false;

  const OpInfo* FindOp(const std::string& op) const;
  const FieldInfo* FindField(const std::string& f) const;
  // Registration refuses a second field of one name (on this type or a
  // base) and a second operation of one name on this type, with an error.
  bool AcceptsField(const std::string& f) const;
  bool AcceptsOp(const std::string& op) const;
  bool IsA(const TypeInfo* other) const;
  // The fields the saver may write, this type's own first and then its
  // bases', each with its default: the value it has on a new object of this
  // type, as its member initialisers and constructor set it. Worked out from
  // one new object the first time a type is saved (on the main thread).
  const std::vector<SavedField>& SavedFields() const;

 private:
  mutable std::shared_ptr<const std::vector<SavedField>> savedFields_;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Add(const std::string& name, const std::string& cppName);
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* FindByCppName(std::string_view cppName) const;
  std::vector<const TypeInfo*> All() const;

 private:
  // Looked up by a view, so a lookup by a C++ type's name builds no string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  // Every object built asks for its transform's type here.
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byCpp_;
};

const TypeInfo* TypeOfCpp(const char* mangled);

}  // namespace engine
