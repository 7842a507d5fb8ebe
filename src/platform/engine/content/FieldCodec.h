#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/content/TypeRegistry.h"

namespace engine {

class GameObject;

// A problem in a content file: which file, where in it, and why.
struct ContentError {
  std::string file;
  std::string path;
  std::string reason;
  std::string ToString() const { return file + ": " + path + ": " + reason; }
};

// --- reading and writing field values -----------------------------------

// Everything a field read needs: where it is (for error messages) and a way
// to defer references until the whole file exists.
class LoadContext {
 public:
  std::string file;
  std::vector<std::string> pathStack;
  std::vector<ContentError> errors;
  // Deferred resolutions run after every object of the file exists.
  std::vector<std::function<void()>> resolvers;
  // Looks up "A/B" relative to the file root; sets error when ambiguous or missing.
  std::function<GameObject*(const std::string& path, std::string& error)> findObject;

  std::string Where() const;
  void Error(const std::string& reason);
  struct Scope {
    LoadContext& c;
    Scope(LoadContext& ctx, std::string part) : c(ctx) { c.pathStack.push_back(std::move(part)); }
    ~Scope() { c.pathStack.pop_back(); }
  };
  // Resolves {"ref": path, "component": type} to an object, or null (+ error).
  Object* ResolveRef(const Json& j, const std::string& wantedType, const std::function<bool(Object*)>& accepts);
};

class SaveContext {
 public:
  // Returns a path relative to the saved tree's root, or nullopt when the
  // object is outside it.
  std::function<std::optional<std::string>(const GameObject*)> pathOf;
  // The game copying a live object rather than writing a file: fields for
  // the content tools only (editorOnly) are left out.
  bool forCopy = false;
  Json RefTo(const Object* o) const;
  // Whether a field with these flags is written at all.
  bool Writes(const FieldFlags& f) const { return !f.noSave && !(forCopy && f.editorOnly); }
};

template <class T, class = void>
struct FieldCodec;

template <class T>
void ReadField(T& value, const Json& j, LoadContext& ctx) {
  FieldCodec<T>::Read(value, j, ctx);
}
template <class T>
Json WriteField(const T& value, SaveContext& ctx) {
  return FieldCodec<T>::Write(value, ctx);
}

template <>
struct FieldCodec<bool> {
  static void Read(bool& v, const Json& j, LoadContext& c);
  static Json Write(const bool& v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<int> {
  static void Read(int& v, const Json& j, LoadContext& c);
  static Json Write(const int& v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<long> {
  static void Read(long& v, const Json& j, LoadContext& c);
  static Json Write(const long& v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<float> {
  static void Read(float& v, const Json& j, LoadContext& c);
  static Json Write(const float& v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<double> {
  static void Read(double& v, const Json& j, LoadContext& c);
  static Json Write(const double& v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<std::string> {
  static void Read(std::string& v, const Json& j, LoadContext& c);
  static Json Write(const std::string& v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<Vector2> {
  static void Read(Vector2& v, const Json& j, LoadContext& c);
  static Json Write(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
  static void Read(Vector3& v, const Json& j, LoadContext& c);
  static Json Write(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
  static void Read(Vector4& v, const Json& j, LoadContext& c);
  static Json Write(const Vector4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are written as Euler angles [x, y, z] in degrees; [x, y, z, w]
// reads as a quaternion.
template <>
struct FieldCodec<Quaternion> {
  static void Read(Quaternion& v, const Json& j, LoadContext& c);
  static Json Write(const Quaternion& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void Read(Color& v, const Json& j, LoadContext& c);
  static Json Write(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// An enum with a name table (NamedEnum.h) is read and written by name; any
// other enum is its number.
template <class E>
struct EnumNames;
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  { EnumNames<E>::names.size() } -> std::convertible_to<size_t>;
};

template <class E>
  requires(std::is_enum_v<E> && !NamedEnum<E>)
struct FieldCodec<E> {
  static void Read(E& v, const Json& j, LoadContext& c) {
    int i = static_cast<int>(v);
    FieldCodec<int>::Read(i, j, c);
    v = static_cast<E>(i);
  }
  static Json Write(const E& v, SaveContext&) { return static_cast<int>(v); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(std::vector<T>& v, const Json& j, LoadContext& c) {
    if (!j.is_array()) return c.Error("expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope s(c, "[" + std::to_string(i) + "]");
      FieldCodec<T>::Read(v[i], j[i], c);
    }
  }
  static Json Write(const std::vector<T>& v, SaveContext& c) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Write(e, c));
    return a;
  }
};

// References to scene objects and components: {"ref": "Path/In/File"} with an
// optional "component": "TypeName".
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(Ref<T>& v, const Json& j, LoadContext& c) {
    v = nullptr;
    if (j.is_null()) return;
    Ref<T>* target = &v;
    const TypeInfo* t = TypeOfCpp(typeid(T).name());
    std::string wanted = t ? t->name : std::string();
    std::string where = c.Where();
    c.resolvers.push_back([target, j, &c, wanted, where] {
      auto saved = c.pathStack;
      c.pathStack = {where};
      Object* o = c.ResolveRef(j, wanted, [](Object* x) { return dynamic_cast<T*>(x) != nullptr; });
      c.pathStack = saved;
      if (o) *target = dynamic_cast<T*>(o);
    });
  }
  static Json Write(const Ref<T>& v, SaveContext& c) { return c.RefTo(v.get()); }
};

std::shared_ptr<Asset> LoadAssetForField(const std::string& path, std::type_index type, LoadContext& c);

// Assets: {"asset": "Resource/Path"}.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(std::shared_ptr<T>& v, const Json& j, LoadContext& c) {
    v = nullptr;
    if (j.is_null()) return;
    const auto at = j.is_object() ? j.find("asset") : j.end();
    if (at == j.end() || !at->is_string()) return c.Error("expected {\"asset\": \"path\"}");
    const std::string& path = at->template get_ref<const std::string&>();
    auto a = LoadAssetForField(path, std::type_index(typeid(T)), c);
    if (!a) return;
    v = std::dynamic_pointer_cast<T>(a);
    if (!v) c.Error("asset \"" + path + "\" is not of the expected type");
  }
  static Json Write(const std::shared_ptr<T>& v, SaveContext&) {
    return v ? Json{{"asset", v->path}} : Json(nullptr);
  }
};

void ReadStructFields(void* obj, const std::vector<FieldInfo>& fields, const Json& j, LoadContext& c);
Json WriteStructFields(const void* obj, const std::vector<FieldInfo>& fields, SaveContext& c);

}  // namespace engine
