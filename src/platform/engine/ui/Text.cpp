#include "platform/engine/ui/Text.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("fontStyle", &Text::fontStyle)
      .field("alignment", &Text::alignment)
      .field("lineSpacing", &Text::lineSpacing)
      .op("SetText", &Text::SetText);
}

}  // namespace engine
