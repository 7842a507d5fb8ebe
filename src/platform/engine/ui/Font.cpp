#include "platform/engine/ui/Font.h"

#include "platform/engine/content/TypeBuilder.h"

namespace engine {

void Font::Reflect(TypeBuilder<Font>& t) { t.field<&Font::file>(); }

TL_REGISTER_TYPE(Font)

}  // namespace engine
