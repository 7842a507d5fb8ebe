#include "platform/engine/ui/Text.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.field<&Text::text>()
      .field<&Text::font>()
      .field<&Text::fontSize>()
      .field<&Text::fontStyle>()
      .field<&Text::alignment>()
      .field<&Text::lineSpacing>()
      .op<&Text::SetText>();
}

}  // namespace engine
