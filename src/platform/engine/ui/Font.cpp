/*
 * Registers the font's file path as its one reflected field.
 */
#include "platform/engine/ui/Font.h"

namespace engine {

void Font::Reflect(TypeBuilder<Font>& t) { t.field<&Font::file>(); }

}  // namespace engine
