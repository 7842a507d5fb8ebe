#pragma once
#include <string>

#include "platform/engine/core/Asset.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

// A typeface for UI texts: {"type": "Font", "fields": {"file": "fonts/DejaVuSans.ttf"}}.
// A text without one uses the game's default font.
class Font : public Asset {
 public:
  std::string file;  // font file under content/
  static void Reflect(TypeBuilder<Font>& t);
};

}  // namespace engine
