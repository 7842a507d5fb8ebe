/*
 * Looks up registered types and moves field values between JSON and C++ objects. A codec that
 * meets a bad value adds an error with the current path to the LoadContext and returns, so one
 * pass can gather several errors. References are settled later: their codec queues a resolver that
 * calls ResolveRef, so the context and the field being filled must stay alive at the same address
 * until the resolvers have run. SaveContext::RefTo writes the forms that ResolveRef reads back.
 */
#include "platform/engine/content/Reflection.h"

#include <cstdint>
#include <limits>
#include <cstdio>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"

namespace engine {

// Walks from the type itself up to its bases, so an operation registered on a derived type hides
// one of the same name in a base.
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

// Searches the bases too, so a field may not reuse an inherited name; for that to hold, base must
// be linked before this is asked.
bool TypeInfo::AcceptsField(const std::string& f) const {
  if (!FindField(f)) return true;
  Debug::LogError("Type " + name + ": a second field named \"" + f + "\" is refused");
  return false;
}

// Looks only at this type's own table, so a derived type may replace an operation of its base,
// which FindOp then finds first.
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

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

// A repeated name returns the entry already there and ignores the new cppName. The TypeInfo sits
// behind a unique_ptr, so the raw pointers in byCpp_ stay good when byName_ grows.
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

const TypeInfo* TypeRegistry::FindByCppName(const std::string& cppName) const {
  auto it = byCpp_.find(cppName);
  return it == byCpp_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

const TypeInfo* TypeOfCpp(const char* mangled) { return TypeRegistry::Get().FindByCppName(mangled); }

// Joins the parts with dots, except before an index: "fields", "items", "[2]", "x" gives
// fields.items[2].x.
std::string LoadContext::Where() const {
  std::string w;
  for (auto& p : pathStack) {
    if (!w.empty() && !p.empty() && p.front() != '[') w += '.';
    w += p;
  }
  return w.empty() ? "(root)" : w;
}

void LoadContext::Error(const std::string& reason) { errors.push_back({file, Where(), reason}); }

// Finds a game object by handle or by path, then picks the object itself or one of its components.
// The result must pass accepts, the caller's cast test, even when a component type is named.
Object* LoadContext::ResolveRef(const Json& j, const std::string& wantedType,
                                const std::function<bool(Object*)>& accepts) {
  if (!j.is_object()) {
    Error("expected {\"ref\": \"path\"}");
    return nullptr;
  }
  GameObject* go = nullptr;
  if (j.contains("handle") && j["handle"].is_number_unsigned()) {
    // A live target that passes accepts is returned at once; otherwise the search goes on from its
    // game object.
    Object* o = Object::Resolve(Handle::FromPacked(j["handle"].get<uint64_t>()));
    if (o && accepts(o)) return o;
    go = dynamic_cast<GameObject*>(o);
    if (!go) {
      if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
    }
    if (!go) return nullptr;  // the original target is gone: a null reference, as in the copy's source
  } else {
    if (!j.contains("ref") || !j["ref"].is_string()) {
      Error("expected {\"ref\": \"path\"}");
      return nullptr;
    }
    std::string err;
    go = findObject ? findObject(j["ref"].get<std::string>(), err) : nullptr;
    if (!go) {
      Error("reference \"" + j["ref"].get<std::string>() + "\": " + (err.empty() ? "not found" : err));
      return nullptr;
    }
  }
  std::string compName;
  if (j.contains("component")) {
    if (!j["component"].is_string()) {
      Error("\"component\" must be a type name");
      return nullptr;
    }
    compName = j["component"].get<std::string>();
  }
  // With no component named, the game object itself is tried before its components.
  if (compName.empty() && accepts(go)) return go;
  const TypeInfo* want = compName.empty() ? nullptr : TypeRegistry::Get().Find(compName);
  if (!compName.empty() && !want) {
    Error("unknown component type \"" + compName + "\"");
    return nullptr;
  }
  // The first match in order wins, and IsA lets a named base type match a derived component.
  for (auto& c : go->components()) {
    if (want && !(c->typeInfo() && c->typeInfo()->IsA(want))) continue;
    if (accepts(c.get())) return c.get();
  }
  Error("\"" + go->Path() + "\" has no " + (compName.empty() ? (wantedType.empty() ? "matching" : wantedType) : compName) +
        " component");
  return nullptr;
}

// An object inside the saved tree is written by path, one outside it by packed handle; a component
// adds its type name to either. Null becomes JSON null, which the reference codec reads back as
// null.
Json SaveContext::RefTo(const Object* o) const {
  if (!o) return nullptr;
  const GameObject* go = dynamic_cast<const GameObject*>(o);
  const Component* comp = dynamic_cast<const Component*>(o);
  if (comp) go = comp->gameObject();
  Json j;
  auto p = go && pathOf ? pathOf(go) : std::nullopt;
  if (p)
    j["ref"] = *p;
  else
    j["handle"] = o->handle().Packed();
  if (comp && comp->typeInfo()) j["component"] = comp->typeInfo()->name;
  return j;
}

// --- codecs ---------------------------------------------------------------

namespace {
// The JSON library says "number" for whole and fractional values alike, so 1.5 in an int field is
// reported as "expected a whole number, found number".
std::string TypeName(const Json& j) { return j.type_name(); }
}  // namespace

void FieldCodec<bool>::Read(bool& v, const Json& j, LoadContext& c) {
  if (j.is_boolean())
    v = j.get<bool>();
  else if (j.is_number_integer())
    v = j.get<long>() != 0;
  else
    c.Error("expected a boolean, found " + TypeName(j));
}

// The unsigned test comes first because a value above the int64_t range would turn negative in the
// signed one: 18446744073709551615 would read as -1 and pass. 3000000000 stops at the first test,
// -3000000000 at the second.
void FieldCodec<int>::Read(int& v, const Json& j, LoadContext& c) {
  // A number too large for the field is refused, not cut to its low bits.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
    c.Error("the whole number " + j.dump() + " is out of range for this field");
  else if (j.is_number_integer() && (j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                     j.get<std::int64_t>() > std::numeric_limits<int>::max()))
    c.Error("the whole number " + j.dump() + " is out of range for this field");
  else if (j.is_number_integer())
    v = j.get<int>();
  else if (j.is_boolean())
    v = j.get<bool>() ? 1 : 0;
  else
    c.Error("expected a whole number, found " + TypeName(j));
}

void FieldCodec<long>::Read(long& v, const Json& j, LoadContext& c) {
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<long>::max()))
    c.Error("the whole number " + j.dump() + " is out of range for this field");
  else if (j.is_number_integer())
    v = j.get<long>();
  else
    c.Error("expected a whole number, found " + TypeName(j));
}

void FieldCodec<float>::Read(float& v, const Json& j, LoadContext& c) {
  if (j.is_number())
    v = j.get<float>();
  else
    c.Error("expected a number, found " + TypeName(j));
}

void FieldCodec<double>::Read(double& v, const Json& j, LoadContext& c) {
  if (j.is_number())
    v = j.get<double>();
  else
    c.Error("expected a number, found " + TypeName(j));
}

void FieldCodec<std::string>::Read(std::string& v, const Json& j, LoadContext& c) {
  if (j.is_string())
    v = j.get<std::string>();
  else
    c.Error("expected a text, found " + TypeName(j));
}

namespace {
// out needs room for maxN values. On failure n is not set and out may be partly filled, so callers
// read into a local array and touch the field only on success.
bool ReadFloats(const Json& j, float* out, size_t minN, size_t maxN, size_t& n) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  n = j.size();
  return true;
}
}  // namespace

void FieldCodec<Vector2>::Read(Vector2& v, const Json& j, LoadContext& c) {
  float f[2];
  size_t n;
  if (!ReadFloats(j, f, 2, 2, n)) return c.Error("expected [x, y]");
  v = {f[0], f[1]};
}

void FieldCodec<Vector3>::Read(Vector3& v, const Json& j, LoadContext& c) {
  float f[3];
  size_t n;
  if (!ReadFloats(j, f, 3, 3, n)) return c.Error("expected [x, y, z]");
  v = {f[0], f[1], f[2]};
}

void FieldCodec<Vector4>::Read(Vector4& v, const Json& j, LoadContext& c) {
  float f[4];
  size_t n;
  if (!ReadFloats(j, f, 4, 4, n)) return c.Error("expected [x, y, z, w]");
  v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Quaternion>::Read(Quaternion& v, const Json& j, LoadContext& c) {
  float f[4];
  size_t n;
  if (!ReadFloats(j, f, 3, 4, n)) return c.Error("expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  // Three numbers are Euler angles; four, the form Write produces, are scaled to unit length, so
  // [0, 0, 0, 2] becomes [0, 0, 0, 1].
  v = n == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion{f[0], f[1], f[2], f[3]}.normalized();
}

void FieldCodec<Color>::Read(Color& v, const Json& j, LoadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r, g, b, a = 255;
    // The parsing happens inside the conditions, so the branches are empty. The length test
    // refuses trailing characters that sscanf would ignore. "#ff8000" gives 255, 128, 0 and keeps
    // the preset alpha 255, hence about (1, 0.5, 0, 1).
    if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) {
    } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
    } else {
      return c.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    }
    v = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    return;
  }
  float f[4] = {1, 1, 1, 1};
  size_t n;
  if (!ReadFloats(j, f, 3, 4, n)) return c.Error("expected a colour [r, g, b] or [r, g, b, a]");
  v = {f[0], f[1], f[2], n == 4 ? f[3] : 1.f};
}

// Walks the keys of the JSON, not the field list, so fields absent from the file keep their
// values. Only the given list is searched; base types are not looked up here.
void ReadStructFields(void* obj, const std::vector<FieldInfo>& fields, const Json& j, LoadContext& c) {
  if (!j.is_object()) return c.Error("expected an object with fields");
  for (auto& [key, value] : j.items()) {
    const FieldInfo* f = nullptr;
    for (auto& fi : fields)
      if (fi.name == key) f = &fi;
    LoadContext::Scope s(c, key);
    if (!f) {
      c.Error("unknown field");
      continue;
    }
    f->read(obj, value, c);
  }
}

Json WriteStructFields(const void* obj, const std::vector<FieldInfo>& fields, SaveContext& c) {
  // Starts as an object so that an empty field list gives {}, which ReadStructFields accepts, and
  // not null, which it refuses.
  Json j = Json::object();
  for (auto& f : fields) j[f.name] = f.write(obj, c);
  return j;
}

std::any ToAny(const Arg& arg) {
  return std::visit(
      [](auto&& v) -> std::any {
        using V = std::decay_t<decltype(v)>;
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
  // Works on a copy because the argument may change kind below, such as int 3 to 3.0f for a float
  // operation; a float is not accepted for an int operation.
  Arg a = arg;
  // A whole number may feed a float operation.
  if (info->arg == ArgKind::Float && given == ArgKind::Int) a = float(std::get<int>(arg));
  else if (info->arg == ArgKind::Any && given != ArgKind::Any) a = ToAny(arg);
  else if (info->arg != given)
    return fail("\"" + op + "\" takes " + ArgKindName(info->arg) + ", given " + ArgKindName(given));
  info->call(target, a);
  return true;
}

}  // namespace engine
