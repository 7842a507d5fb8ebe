#include "platform/engine/ui/Image.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillAmount", &Image::fillAmount_)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect)
      .op("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace engine
