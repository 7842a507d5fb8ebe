#include "platform/engine/ui/Font.h"

namespace engine {

void Font::Reflect(TypeBuilder<Font>& t) { t.field("file", &Font::file); }

}  // namespace engine
