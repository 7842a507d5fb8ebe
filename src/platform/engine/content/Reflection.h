#pragma once
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/content/Variant.h"

namespace engine {

using Json = nlohmann::json;
class GameObject;

// A problem in a content file: which file, where in it, and why.
struct ContentError {
  std::string file;
  std::string path;
  std::string reason;
  std::string ToString() const { return file + ": " + path + ": " + reason; }
};
class LoadContext;
class SaveContext;

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Object*, const Arg&)> call;
};

struct FieldInfo {
  std::string name;
  // Reads the JSON value into the object; reports problems to the context.
  // `self` is the Object* of a registered object, or the address of a plain struct.
  std::function<void(void* self, const Json&, LoadContext&)> read;
  std::function<Json(const void* self, SaveContext&)> write;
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
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Add(const std::string& name, const std::string& cppName);
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* FindByCppName(const std::string& cppName) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::map<std::string, TypeInfo*> byCpp_;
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
  Json RefTo(const Object* o) const;
};

template <class T, class = void>
struct FieldCodec;

template <class T>
class TypeBuilder;

// A plain struct with a static Reflect(TypeBuilder<T>&) listing its fields.
template <class T>
concept ReflectableStruct = !std::is_base_of_v<Object, T> && requires(TypeBuilder<T>& b) { T::Reflect(b); };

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

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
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

const TypeInfo* TypeOfCpp(const char* mangled);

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
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
      return c.Error("expected {\"asset\": \"path\"}");
    auto a = LoadAssetForField(j["asset"].get<std::string>(), std::type_index(typeid(T)), c);
    if (!a) return;
    v = std::dynamic_pointer_cast<T>(a);
    if (!v) c.Error("asset \"" + j["asset"].get<std::string>() + "\" is not of the expected type");
  }
  static Json Write(const std::shared_ptr<T>& v, SaveContext&) {
    return v ? Json{{"asset", v->path}} : Json(nullptr);
  }
};

// --- registering types ----------------------------------------------------

// The one argument type of an operation, without const and reference.
template <class... A>
struct OpArg {
  using type = void;
};
template <class A>
struct OpArg<A> {
  using type = std::remove_cvref_t<A>;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A field read from and written to content under `name`. ENGINE_FIELD
  // names it after the member.
  template <class C, class F>
  TypeBuilder& field(const std::string& name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    if (!info_.AcceptsField(name)) return *this;
    FieldInfo f;
    f.name = name;
    f.read = [member](void* o, const Json& j, LoadContext& c) { FieldCodec<F>::Read(Self(o)->*member, j, c); };
    f.write = [member](const void* o, SaveContext& c) {
      return FieldCodec<F>::Write(Self(const_cast<void*>(o))->*member, c);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Operations callable by name from content, Invoke and SendMessage: no
  // argument, or one int, float, bool, string, payload (const std::any&) or
  // object pointer.
  template <class C, class... A>
  TypeBuilder& op(const std::string& name, void (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(sizeof...(A) <= 1, "an operation takes at most one argument");
    if constexpr (sizeof...(A) == 0) {
      return addOp(name, ArgKind::None, [fn](Object* o, const Arg&) { (Cast(o)->*fn)(); });
    } else {
      using P = typename OpArg<A...>::type;
      if constexpr (std::is_same_v<P, int>) {
        return addOp(name, ArgKind::Int, [fn](Object* o, const Arg& a) { (Cast(o)->*fn)(std::get<int>(a)); });
      } else if constexpr (std::is_same_v<P, float>) {
        return addOp(name, ArgKind::Float, [fn](Object* o, const Arg& a) { (Cast(o)->*fn)(std::get<float>(a)); });
      } else if constexpr (std::is_same_v<P, bool>) {
        return addOp(name, ArgKind::Bool, [fn](Object* o, const Arg& a) { (Cast(o)->*fn)(std::get<bool>(a)); });
      } else if constexpr (std::is_same_v<P, std::string>) {
        return addOp(name, ArgKind::String,
                     [fn](Object* o, const Arg& a) { (Cast(o)->*fn)(std::get<std::string>(a)); });
      } else if constexpr (std::is_same_v<P, std::any>) {
        return addOp(name, ArgKind::Any, [fn](Object* o, const Arg& a) { (Cast(o)->*fn)(std::get<std::any>(a)); });
      } else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<Object, std::remove_pointer_t<P>>) {
        return addOp(name, ArgKind::Object, [fn](Object* o, const Arg& a) {
          Object* target = std::get<Ref<Object>>(a).get();
          (Cast(o)->*fn)(dynamic_cast<P>(target));
        });
      } else {
        static_assert(sizeof(P) == 0, "an operation argument must be int, float, bool, string, payload or object");
        return *this;
      }
    }
  }

  // Lower runs Awake, Start and Update earlier than other types.
  TypeBuilder& executionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  static T* Cast(Object* o) { return static_cast<T*>(o); }
  static T* Self(void* p) {
    if constexpr (std::is_base_of_v<Object, T>)
      return static_cast<T*>(static_cast<Object*>(p));
    else
      return static_cast<T*>(p);
  }
  TypeBuilder& addOp(const std::string& name, ArgKind k, std::function<void(Object*, const Arg&)> fn) {
    if (info_.AcceptsOp(name)) info_.ops[name] = OpInfo{name, k, std::move(fn)};
    return *this;
  }
  TypeInfo& info_;
};

// Registers T under `name` once: fields and operations from T::Reflect, base
// type B's fields and operations inherited.
template <class T, class B = void>
TypeInfo& RegisterType(const std::string& name) {
  TypeInfo& info = TypeRegistry::Get().Add(name, typeid(T).name());
  if (!info.reflected) {
    info.reflected = true;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.factory = [] { return std::unique_ptr<Object>(new T()); };
    info.isComponent = std::is_base_of_v<Component, T>;
    if constexpr (std::is_base_of_v<Component, T>) info.callbacks = CallbacksOverriddenBy<T>();
    info.isAsset = std::is_base_of_v<Asset, T>;
    if constexpr (!std::is_void_v<B>) {
      info.base = TypeOfCpp(typeid(B).name());
    }
    if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
      TypeBuilder<T> b(info);
      T::Reflect(b);
    }
  }
  return info;
}

void ReadStructFields(void* obj, const std::vector<FieldInfo>& fields, const Json& j, LoadContext& c);
Json WriteStructFields(const void* obj, const std::vector<FieldInfo>& fields, SaveContext& c);

template <ReflectableStruct T>
struct FieldCodec<T> {
  static const std::vector<FieldInfo>& Fields() {
    static const TypeInfo info = [] {
      TypeInfo i;
      TypeBuilder<T> b(i);
      T::Reflect(b);
      return i;
    }();
    return info.fields;
  }
  static void Read(T& v, const Json& j, LoadContext& c) { ReadStructFields(&v, Fields(), j, c); }
  static Json Write(const T& v, SaveContext& c) { return WriteStructFields(&v, Fields(), c); }
};

// Boxes a typed argument as an untyped payload (an object becomes its pointer).
std::any ToAny(const Arg& arg);

// Calls an operation on an object by name, checking the argument kind.
bool CallOp(Object* target, const std::string& op, const Arg& arg, std::string* error = nullptr);

}  // namespace engine

// A field named after its member: t.ENGINE_FIELD(Spinner, speed) is
// t.field("speed", &Spinner::speed).
#define ENGINE_FIELD(Type, member) field(#member, &Type::member)
