#include "platform/engine/content/FieldCodec.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/engine/core/GameObject.h"

namespace engine {

// Joins the open scopes: "children", "[0]" and "name" give "children[0].name". An index gets no
// dot before it.
std::string LoadContext::Where() const {
  std::string w;
  for (auto& p : pathStack) {
    if (!w.empty() && !p.empty() && p.front() != '[') w += '.';
    w += p;
  }
  return w.empty() ? "(root)" : w;
}

void LoadContext::Error(const std::string& reason) { errors.push_back({file, Where(), reason}); }

// Finds the target object by handle or by path, then picks the object itself or one of its
// components. `accepts` has the last word on whether a candidate fits the field. Apart from a
// handle whose target is gone, each null result comes with a recorded error.
Object* LoadContext::ResolveRef(const Json& j, const std::string& wantedType,
                                const std::function<bool(Object*)>& accepts) {
  if (!j.is_object()) {
    Error("expected {\"ref\": \"path\"}");
    return nullptr;
  }
  GameObject* go = nullptr;
  if (j.contains("handle") && j["handle"].is_number_unsigned()) {
    // A handle leads straight to the live target. If the field does not accept that, the search
    // goes on from the object it belongs to.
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
  // Without a component name the object itself is tried first, then its components in order.
  if (compName.empty() && accepts(go)) return go;
  const TypeInfo* want = compName.empty() ? nullptr : TypeRegistry::Get().Find(compName);
  if (!compName.empty() && !want) {
    Error("unknown component type \"" + compName + "\"");
    return nullptr;
  }
  for (auto& c : go->components()) {
    // IsA also lets through types derived from the one named, so a reference may name a base type.
    if (want && !(c->typeInfo() && c->typeInfo()->IsA(want))) continue;
    if (accepts(c.get())) return c.get();
  }
  Error("\"" + go->Path() + "\" has no " + (compName.empty() ? (wantedType.empty() ? "matching" : wantedType) : compName) +
        " component");
  return nullptr;
}

// A null pointer becomes a JSON null. The component's type is stored beside the path, because a
// path alone leads only to the object that owns it.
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
std::string TypeName(const Json& j) { return j.type_name(); }
}  // namespace

// Whole numbers count as well, with 0 as false and others as true; 1.0 is a floating-point number
// in JSON and is refused.
void FieldCodec<bool>::Read(bool& v, const Json& j, LoadContext& c) {
  if (j.is_boolean())
    v = j.get<bool>();
  else if (j.is_number_integer())
    v = j.get<long>() != 0;
  else
    c.Error("expected a boolean, found " + TypeName(j));
}

// The unsigned test has to come first: 18446744073709551615 read as int64 would be -1 and pass the
// range test that follows. Booleans are taken as 1 and 0.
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

// Unlike the int codec, this one refuses true and false.
void FieldCodec<long>::Read(long& v, const Json& j, LoadContext& c) {
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<long>::max()))
    c.Error("the whole number " + j.dump() + " is out of range for this field");
  else if (j.is_number_integer())
    v = j.get<long>();
  else
    c.Error("expected a whole number, found " + TypeName(j));
}

// Whole numbers are accepted too, so 1 and 1.0 read alike.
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
// `out` needs room for maxN values. On failure it may be partly filled and `n` is not set, so
// callers must use neither.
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
  // The count decides the meaning: three numbers are Euler angles, four a quaternion. The latter
  // is normalized because numbers in a file seldom have a length of exactly 1.
  v = n == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion{f[0], f[1], f[2], f[3]}.normalized();
}

void FieldCodec<Color>::Read(Color& v, const Json& j, LoadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r, g, b, a = 255;
    // The length is checked because sscanf would ignore anything after the last pair. "#ff8000"
    // gives 255, 128 and 0, hence about (1, 0.5, 0), and alpha stays at 255, which is opaque.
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
  // List values are taken as they are, without dividing by 255; a missing alpha becomes 1.
  v = {f[0], f[1], f[2], n == 4 ? f[3] : 1.f};
}

// Fields that the JSON does not mention keep their values. `fields` must describe the type that
// `obj` points to, since the pointer is untyped.
void ReadStructFields(void* obj, const std::vector<FieldInfo>& fields, const Json& j, LoadContext& c) {
  if (!j.is_object()) return c.Error("expected an object with fields");
  for (auto& [key, value] : j.items()) {
    const FieldInfo* f = nullptr;
    for (auto& fi : fields)
      if (fi.name == key) f = &fi;
    // Opened before the check below, so that an unknown field is reported under its own key.
    LoadContext::Scope s(c, key);
    if (!f) {
      c.Error("unknown field");
      continue;
    }
    f->read(obj, value, c);
  }
}

Json WriteStructFields(const void* obj, const std::vector<FieldInfo>& fields, SaveContext& c) {
  Json j = Json::object();
  for (auto& f : fields)
    if (c.Writes(f.flags)) j[f.name] = f.write(obj, c);
  return j;
}

}  // namespace engine
