#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/content/Reflection.h"

namespace engine {

// EnumNames<E>::names lists the names of an enum's values, in value order
// from 0: one table that reads a value by name (content, settings, remote
// values, preferences) and writes or logs it by name. Declared with
// ENGINE_NAMED_ENUM_CODEC; the NamedEnum concept is in FieldCodec.h.

// The value's name, or "" for a value outside the table.
template <NamedEnum E>
constexpr std::string_view EnumName(E v) {
  const auto& names = EnumNames<E>::names;
  const auto i = static_cast<long long>(v);
  return i >= 0 && i < static_cast<long long>(names.size()) ? names[size_t(i)] : std::string_view();
}

// The value of that name (exact spelling), if there is one.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
  const auto& names = EnumNames<E>::names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// "A, B, C": every name, for messages about a value that is none of them.
template <NamedEnum E>
std::string EnumNameList() {
  std::string list;
  for (auto n : EnumNames<E>::names) list += (list.empty() ? "" : ", ") + std::string(n);
  return list;
}

// In content a named enum is its name ("Radial360") or its number, so that
// scene files stay readable; it is written by name.
template <NamedEnum E>
struct FieldCodec<E> {
  static void Read(E& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (auto e = EnumFromName<E>(s)) {
        v = *e;
        return;
      }
      return c.Error("unknown value \"" + s + "\" (one of " + EnumNameList<E>() + ")");
    }
    if (j.is_number_integer()) {
      const auto i = j.get<long long>();
      if (i < 0 || i >= static_cast<long long>(EnumNames<E>::names.size()))
        return c.Error("value " + std::to_string(i) + " out of range");
      v = static_cast<E>(i);
      return;
    }
    c.Error("expected a name or a number");
  }
  static Json Write(const E& v, SaveContext&) {
    const std::string_view n = EnumName(v);
    return n.empty() ? Json(static_cast<long long>(v)) : Json(std::string(n));
  }
};

}  // namespace engine

// Gives enum E its name table NAMES, a std::array<std::string_view, N>
// constant listing every value in order. Use inside namespace engine.
#define ENGINE_NAMED_ENUM_CODEC(E, NAMES)          \
  template <>                                      \
  struct EnumNames<E> {                            \
    static constexpr const auto& names = NAMES;    \
  }
