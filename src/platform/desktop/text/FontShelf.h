#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/desktop/text/OutlineFont.h"
#include "platform/engine/ui/Text.h"

namespace platform::desktop {

// The open fonts of the UI's texts: a file is opened once per style and
// every size of it shares that face (users set it to the size they need).
// A text's own file under content/ falls back to the default typeface.
class FontShelf {
 public:
  // The font for a text in the style asked for, set to `size` when first
  // opened; null when neither its file nor the default opens (reported once).
  OutlineFont* FontFor(const std::string& contentFile, engine::FontStyle style, int size);

 private:
  OutlineFont* Open(const std::string& file, int size, bool bold, bool italic);

  std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<OutlineFont>> fonts_;
  std::map<std::string, bool> reported_;
};

// Whether content may name this font file: a path inside the content folder
// (no "..", not absolute) or a file under the system's /usr/share/fonts.
bool IsAllowedFontPath(const std::string& file);

}  // namespace platform::desktop
