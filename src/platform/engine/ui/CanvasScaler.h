#pragma once
#include <array>
#include <string_view>

#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

// How the scale follows a screen of another shape than the reference:
// MatchWidthOrHeight blends the width's and the height's ratio as
// matchWidthOrHeight says; Expand takes the smaller ratio, so the whole
// reference rectangle always fits on the screen (the canvas grows past it
// in the other direction); Shrink takes the larger, so the canvas never
// exceeds it (the reference is cut in the other direction).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
inline constexpr std::array<std::string_view, 3> kScreenMatchModeNames = {"MatchWidthOrHeight", "Expand", "Shrink"};
ENGINE_NAMED_ENUM_CODEC(ScreenMatchMode, kScreenMatchModeNames);

// Scales a canvas with the screen so a layout made for the reference
// resolution keeps its proportions: matchWidthOrHeight 0 follows the
// width, 1 the height, values between blend the two (geometrically).
class CanvasScaler : public Component {
 public:
  Vector2 referenceResolution{1080.f, 1920.f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.f;
  // A further factor on top of the match, such as a larger UI the player
  // asked for: the same layout drawn that much bigger on the same screen.
  float userScale = 1.f;

  float ScaleFactor(int screenW, int screenH) const;
  static void Reflect(TypeBuilder<CanvasScaler>& t);
};

}  // namespace engine
