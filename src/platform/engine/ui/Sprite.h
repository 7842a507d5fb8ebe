#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/Rect.h"

namespace engine {

// A picture for UI images: a region of a texture. Loaded from content as
// {"type": "Sprite", "fields": {"texture": "ui/button.png", "rect": [0, 0, 256, 128]}};
// the renderer owns the pixels, this is only the description.
class Sprite : public Asset {
 public:
  std::string texture;  // image file under content/, or empty for a runtime texture
  // Pixels of the texture; a zero size means the whole texture.
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};  // 0..1 within rect
  // Left, bottom, right, top borders in pixels for sliced drawing.
  Vector4 border;
  float pixelsPerUnit = 100.f;
  // A texture made at run time (a screen capture); the renderer knows its type.
  std::shared_ptr<Asset> runtimeTexture;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Asset> texture, Rect rect, Vector2 pivot);
  static void Reflect(TypeBuilder<Sprite>& t);
};

}  // namespace engine
