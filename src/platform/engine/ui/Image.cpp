#include "platform/engine/ui/Image.h"

#include "platform/engine/content/TypeBuilder.h"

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

TL_REGISTER_TYPE_WITH_BASE(Image, Graphic)

}  // namespace engine
