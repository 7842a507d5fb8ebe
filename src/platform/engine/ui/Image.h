#pragma once
#include <array>
#include <memory>
#include <string_view>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
inline constexpr std::array<std::string_view, 4> kImageTypeNames = {"Simple", "Sliced", "Tiled", "Filled"};
ENGINE_NAMED_ENUM_CODEC(ImageType, kImageTypeNames);

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
inline constexpr std::array<std::string_view, 5> kFillMethodNames = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                                                     "Radial360"};
ENGINE_NAMED_ENUM_CODEC(FillMethod, kFillMethodNames);

// A sprite (or a flat colour without one) stretched over the rectangle. A
// filled image shows only a part: fillAmount 0..1 of it, growing from
// fillOrigin (for horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
// radial: 0 bottom, 1 right, 2 top, 3 left) in the fillClockwise sense.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Always within 0..1, whatever was set.
  float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
  void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }

  static void Reflect(TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1.f;
};

}  // namespace engine
