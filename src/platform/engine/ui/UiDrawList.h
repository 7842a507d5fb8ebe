#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Rect.h"
#include "platform/engine/ui/Text.h"

namespace engine {

class GameObject;

// One thing to draw over the 3D view. Coordinates are screen pixels with the
// origin at the bottom-left and Y up; `corners` (bottom-left, top-left,
// top-right, bottom-right) carry rotation and `rect` is the box around them.
// `color` already has the canvas groups' alpha and any control tint in it.
struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  Rect rect;
  std::array<Vector2, 4> corners;
  Color color;
  int canvasSortingOrder = 0;
  uint64_t objectId = 0;  // GetInstanceID of the drawn object, for debugging and tests

  // Images: the texture file (empty for a flat colour or a runtime texture),
  // the runtime texture when there is one, and the pixel region of the texture.
  std::string texture;
  std::shared_ptr<Asset> runtimeTexture;
  Rect textureRect;
  Vector4 border;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Texts: size in screen pixels (font size times the canvas scale).
  std::string text;
  std::string fontFile;  // empty: the default font
  float fontSize = 0.f;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.f;
};

struct UiDrawList {
  std::vector<UiDrawItem> items;  // back to front
};

// Lays the canvases out for a screen of the given size and lists what they
// show, back to front: canvases by sorting order, then each tree parents
// before children and earlier siblings before later ones. Inactive objects,
// disabled graphics and fully transparent ones are left out.
UiDrawList BuildUiDrawList(int screenW, int screenH);

}  // namespace engine
