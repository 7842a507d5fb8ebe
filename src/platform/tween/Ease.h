#pragma once
#include <array>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace platform::tween {

// `Unset` stands for the library default (OutQuad for tweens, Linear for
// sequences), so content that names no ease gets what code gets.
enum class Ease {
  Unset,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Maps a time fraction to a value fraction. 0 and 1 map exactly onto 0 and
// 1, so every tween starts and ends exactly on its values; Back eases
// overshoot in between.
float Evaluate(Ease ease, float t);

inline constexpr std::array<std::string_view, 17> kEaseNames = {
    "Unset",     "Linear",   "InSine",     "OutSine", "InOutSine", "InQuad",   "OutQuad",   "InOutQuad",  "InCubic",
    "OutCubic",  "InOutCubic", "InBack",   "OutBack", "InOutBack", "InBounce", "OutBounce", "InOutBounce"};

// How a tween goes on after one run: from the start again, back and forth,
// or from where the last run ended.
enum class LoopType { Restart, Yoyo, Incremental };
inline constexpr std::array<std::string_view, 3> kLoopTypeNames = {"Restart", "Yoyo", "Incremental"};

// Reads an enum from content by name or by number; reports anything else.
template <class E, size_t N>
void ReadEnumByName(E& v, const engine::Json& j, engine::LoadContext& c, const std::array<std::string_view, N>& names) {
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
    long i = j.get<long>();
    if (i < 0 || i >= long(N)) return c.Error("value " + std::to_string(i) + " out of range");
    v = static_cast<E>(i);
    return;
  }
  c.Error("expected a name or a number");
}

template <class E, size_t N>
engine::Json WriteEnumByName(const E& v, const std::array<std::string_view, N>& names) {
  size_t i = static_cast<size_t>(v);
  return i < N ? engine::Json(std::string(names[i])) : engine::Json(int(i));
}

}  // namespace platform::tween

namespace engine {
template <>
struct FieldCodec<platform::tween::Ease> {
  static void Read(platform::tween::Ease& v, const Json& j, LoadContext& c) {
    platform::tween::ReadEnumByName(v, j, c, platform::tween::kEaseNames);
  }
  static Json Write(const platform::tween::Ease& v, SaveContext&) {
    return platform::tween::WriteEnumByName(v, platform::tween::kEaseNames);
  }
};
template <>
struct FieldCodec<platform::tween::LoopType> {
  static void Read(platform::tween::LoopType& v, const Json& j, LoadContext& c) {
    platform::tween::ReadEnumByName(v, j, c, platform::tween::kLoopTypeNames);
  }
  static Json Write(const platform::tween::LoopType& v, SaveContext&) {
    return platform::tween::WriteEnumByName(v, platform::tween::kLoopTypeNames);
  }
};
}  // namespace engine
