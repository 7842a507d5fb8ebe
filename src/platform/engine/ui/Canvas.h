#pragma once
#include <array>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/content/NamedEnum.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
inline constexpr std::array<std::string_view, 2> kRenderModeNames = {"ScreenSpaceOverlay", "ScreenSpaceCamera"};
ENGINE_NAMED_ENUM_CODEC(RenderMode, kRenderModeNames);

// The root of a UI tree drawn over the 3D view. Both render modes draw on
// top of the scene at screen resolution; canvases with a higher sorting
// order draw (and take pointer presses) above lower ones. A canvas under
// another canvas is part of its parent's tree.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // Used when no CanvasScaler is present.
  float scaleFactor = 1.f;

  // Canvas units per screen pixel, inverted: screen pixels = units * this.
  float EffectiveScale(int screenW, int screenH) const;
  // The canvas rectangle's size in canvas units, as of the last layout.
  Vector2 size() const { return size_; }
  // True when no canvas sits above this one in the hierarchy.
  bool isRootCanvas() const;

  // Places the canvas over the whole screen and refreshes every element
  // below it (layout groups first, then rectangles, parents before children).
  void UpdateLayout(int screenW, int screenH);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Canvas>& t);

 private:
  Vector2 size_{1080.f, 1920.f};
};

}  // namespace engine
