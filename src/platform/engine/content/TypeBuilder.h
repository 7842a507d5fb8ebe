#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/content/FieldCodec.h"
#include "platform/engine/content/TypeRegistry.h"
#include "platform/engine/content/Variant.h"

namespace engine {

// The name of a member, read from a pointer to it: "speed" for &Gauge::speed,
// "Reset" for &Gauge::Reset. Both compilers we build with spell the template argument
// out in the function's signature, ending in "::speed".
template <auto Member>
constexpr std::string_view MemberName() {
  constexpr std::string_view f = __PRETTY_FUNCTION__;
  constexpr size_t at = f.find("Member = ");
  constexpr size_t end = f.find_first_of(";]", at);
  constexpr size_t start = f.rfind("::", end) + 2;
  static_assert(at != f.npos && end != f.npos && start > 1 && start < end, "a pointer to a member");
  return f.substr(start, end - start);
}

// The one argument type of an operation, without const and reference; void
// for none.
template <class... A>
struct OpArg {
  using type = void;
};
template <class A>
struct OpArg<A> {
  using type = std::remove_cvref_t<A>;
};

// The argument for a parameter of type A, taken out of an Arg of its kind
// (CallOp has checked the kind). An object arrives as the pointer the
// parameter asks for, or null when it is of another type.
template <class A>
decltype(auto) UnboxArg(const Arg& a) {
  using P = std::remove_cvref_t<A>;
  if constexpr (std::is_pointer_v<P>)
    return dynamic_cast<P>(std::get<Ref<Object>>(a).get());
  else
    return (std::get<P>(a));
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A field read from and written to content under its member's name:
  // t.field<&Spinner::speed>() is "speed". Its default is the value a new
  // object has (the member's initialiser or the constructor); the saver
  // writes it only when it differs. Flags: t.field<&Spinner::spun>({.noSave = true}).
  template <auto Member>
  TypeBuilder& field(FieldFlags flags = {}) {
    return field(std::string(MemberName<Member>()), Member, flags);
  }

  // A field whose content name differs from its member's.
  template <class C, class F>
  TypeBuilder& field(const std::string& name, F C::*member, FieldFlags flags = {}) {
    static_assert(std::is_base_of_v<C, T>);
    if (!info_.AcceptsField(name)) return *this;
    FieldInfo f;
    f.name = name;
    f.flags = flags;
    f.read = [member](void* o, const Json& j, LoadContext& c) { FieldCodec<F>::Read(Self(o)->*member, j, c); };
    f.write = [member](const void* o, SaveContext& c) {
      return FieldCodec<F>::Write(Self(const_cast<void*>(o))->*member, c);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // An operation called from content under its member function's name:
  // t.op<&Door::Open>() is "Open".
  template <auto Fn>
  TypeBuilder& op() {
    return op(std::string(MemberName<Fn>()), Fn);
  }

  // An operation callable by name from content, Invoke and SendMessage: no
  // argument, or one int, float, bool, string, payload (const std::any&) or
  // object pointer. This form names it where content's name differs from
  // the member's.
  template <class C, class... A>
  TypeBuilder& op(const std::string& name, void (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(sizeof...(A) <= 1, "an operation takes at most one argument");
    constexpr ArgKind kind = ArgKindOf<typename OpArg<A...>::type>();
    if (info_.AcceptsOp(name))
      info_.ops[name] = OpInfo{name, kind, [fn](Object* o, const Arg& a) { (Cast(o)->*fn)(UnboxArg<A>(a)...); }};
    return *this;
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
    info.isTransform = std::is_base_of_v<Transform, T>;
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

// Types that register themselves beside their own definition (the macros
// below) are queued while the program starts and registered by
// RegisterQueuedTypes(), each after its base (`baseCppName`, the base's typeid
// name, or null), so a type always finds its base's fields and operations.
// Safe to call more than once.
void QueueTypeRegistration(void (*registerType)(), const char* name, const char* baseCppName);
void RegisterQueuedTypes();

// In a type's .cpp, in the type's namespace: registers T under its class name,
// with the fields and operations of its Reflect. This one line is all a new
// component needs to be named by content.
#define TL_REGISTER_TYPE(T)                                               \
  namespace {                                                             \
  [[maybe_unused]] const bool tlRegistered_##T =                          \
      (::engine::QueueTypeRegistration([] { ::engine::RegisterType<T>(#T); }, #T, nullptr), true); \
  }
// The same for a type that inherits the fields and operations of base type B.
#define TL_REGISTER_TYPE_WITH_BASE(T, B)                                  \
  namespace {                                                             \
  [[maybe_unused]] const bool tlRegistered_##T =                          \
      (::engine::QueueTypeRegistration([] { ::engine::RegisterType<T, B>(#T); }, #T, typeid(B).name()), true); \
  }

// In a .cpp: runs `step` (a function of no arguments) with the type
// registrations at start-up, for what goes with a type besides its fields and
// operations: an asset type's file loader, the properties animation can drive.
#define TL_AT_TYPE_REGISTRATION(step)                                     \
  namespace {                                                             \
  [[maybe_unused]] const bool tlAtRegistration_##step =                   \
      (::engine::QueueTypeRegistration(step, #step, nullptr), true);      \
  }

// A plain struct with a static Reflect(TypeBuilder<T>&) listing its fields.
template <class T>
concept ReflectableStruct = !std::is_base_of_v<Object, T> && requires(TypeBuilder<T>& b) { T::Reflect(b); };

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

}  // namespace engine
