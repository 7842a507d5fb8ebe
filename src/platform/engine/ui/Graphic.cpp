#include "platform/engine/ui/Graphic.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.field<&Graphic::color>().field<&Graphic::raycastTarget>().op<&Graphic::SetAlpha>();
}

TL_REGISTER_TYPE(Graphic)

}  // namespace engine
