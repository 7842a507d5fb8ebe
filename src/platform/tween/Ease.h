#pragma once
#include <array>
#include <string_view>

#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/content/Reflection.h"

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
inline constexpr int kEaseCount = int(kEaseNames.size());

// How a tween goes on after one run: from the start again, back and forth,
// or from where the last run ended.
enum class LoopType { Restart, Yoyo, Incremental };
inline constexpr std::array<std::string_view, 3> kLoopTypeNames = {"Restart", "Yoyo", "Incremental"};

}  // namespace platform::tween

namespace engine {
ENGINE_NAMED_ENUM_CODEC(platform::tween::Ease, platform::tween::kEaseNames);
ENGINE_NAMED_ENUM_CODEC(platform::tween::LoopType, platform::tween::kLoopTypeNames);
}  // namespace engine
