#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/engine/content/Reflection.h"

namespace engine {

// Reads an enum from content by name ("Radial360") or by number, so scene
// files stay readable. `names` lists every value in order.
template <class E, size_t N>
void ReadNamedEnum(E& v, const Json& j, LoadContext& c, const std::array<std::string_view, N>& names) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (size_t i = 0; i < N; ++i)
      if (names[i] == s) {
        v = static_cast<E>(i);
        return;
      }
    std::string list;
    for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    return c.Error("unknown value \"" + s + "\" (one of " + list + ")");
  }
  if (j.is_number_integer()) {
    int i = j.get<int>();
    if (i < 0 || i >= int(N)) return c.Error("value " + std::to_string(i) + " out of range");
    v = static_cast<E>(i);
    return;
  }
  c.Error("expected a name or a number");
}

template <class E, size_t N>
Json WriteNamedEnum(const E& v, const std::array<std::string_view, N>& names) {
  size_t i = static_cast<size_t>(v);
  return i < N ? Json(std::string(names[i])) : Json(int(i));
}

}  // namespace engine

// Declares the content codec of an enum whose names are given as a
// std::array<std::string_view, N> constant. Use inside namespace engine.
#define ENGINE_NAMED_ENUM_CODEC(E, NAMES)                                                                        \
  template <>                                                                                                    \
  struct FieldCodec<E> {                                                                                         \
    static void Read(E& v, const ::engine::Json& j, ::engine::LoadContext& c) { ReadNamedEnum(v, j, c, NAMES); } \
    static ::engine::Json Write(const E& v, ::engine::SaveContext&) { return WriteNamedEnum(v, NAMES); }         \
  }
