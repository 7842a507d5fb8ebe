#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/text/FontShelf.h"
#include "platform/engine/ui/Rect.h"
#include "platform/engine/ui/UiDrawList.h"

namespace platform::desktop {

struct TextLine {
  std::u32string text;
  float width = 0;  // pixels
};

// Lines break at '\n' and wrap at spaces to stay inside `maxWidth`; a word
// wider than that keeps its own line and runs past it.
std::vector<TextLine> BreakTextLines(const std::u32string& text, float maxWidth,
                                     const std::function<float(const std::u32string&)>& widthOf);

// Where a block of lines sits in its rectangle: the top of the first line
// and the left end of each line, in screen pixels (Y up), for the
// rectangle's alignment.
struct TextPlacement {
  float top = 0;
  std::vector<float> lineX;
};
TextPlacement PlaceTextLines(const std::vector<TextLine>& lines, const engine::UiDrawItem& item, float blockHeight);

// A text laid out as the renderer draws it, without drawing: the fonts are
// opened (no GL), lines broken and placed, so layout checks see the same
// block a player sees.
class TextMeasure {
 public:
  struct Block {
    bool ok = false;  // false: no font opens for the text
    std::vector<TextLine> lines;
    engine::Rect box;  // the lines' boxes together, screen pixels
  };
  Block Measure(const engine::UiDrawItem& item);

 private:
  FontShelf shelf_;
};

// The pixel size a text's font is drawn at.
int TextPixelSize(float fontSize);

}  // namespace platform::desktop
