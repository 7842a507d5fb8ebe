#include "platform/engine/ui/Image.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.field<&Image::sprite>()
      .field<&Image::type>()
      .field<&Image::fillMethod>()
      .field("fillAmount", &Image::fillAmount_)
      .field<&Image::fillOrigin>()
      .field<&Image::fillClockwise>()
      .field<&Image::preserveAspect>()
      .op<&Image::SetFillAmount>();
}

}  // namespace engine
