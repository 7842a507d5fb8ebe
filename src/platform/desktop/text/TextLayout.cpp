#include "platform/desktop/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/text/GlyphAtlas.h"

namespace platform::desktop {

int TextPixelSize(float fontSize) { return std::clamp(int(std::lround(fontSize)), 4, 256); }

std::vector<TextLine> BreakTextLines(const std::u32string& all, float maxWidth,
                                     const std::function<float(const std::u32string&)>& widthOf) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(U'\n', start);
    if (end == std::u32string::npos) end = all.size();
    std::u32string para = all.substr(start, end - start);
    while (true) {
      float w = widthOf(para);
      if (w <= maxWidth + 0.5f || para.find(U' ') == std::u32string::npos) {
        lines.push_back({para, w});
        break;
      }
      size_t cut = std::u32string::npos;
      for (size_t sp = para.find(U' '); sp != std::u32string::npos; sp = para.find(U' ', sp + 1)) {
        if (widthOf(para.substr(0, sp)) > maxWidth + 0.5f) break;
        cut = sp;
      }
      if (cut == std::u32string::npos) cut = para.find(U' ');
      std::u32string head = para.substr(0, cut);
      lines.push_back({head, widthOf(head)});
      para = para.substr(cut + 1);
    }
    start = end + 1;
  }
  return lines;
}

TextPlacement PlaceTextLines(const std::vector<TextLine>& lines, const engine::UiDrawItem& item, float blockHeight) {
  const int a = int(item.alignment);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const engine::Rect& r = item.rect;
  TextPlacement p;
  p.top = r.yMax();
  if (row == 1) p.top = r.y + r.height / 2 + blockHeight / 2;
  else if (row == 2) p.top = r.y + blockHeight;
  for (const TextLine& line : lines) {
    float x = r.x;
    if (column == 1) x = r.x + (r.width - line.width) / 2;
    else if (column == 2) x = r.xMax() - line.width;
    p.lineX.push_back(std::round(x));
  }
  return p;
}

TextMeasure::Block TextMeasure::Measure(const engine::UiDrawItem& item) {
  Block b;
  const int size = TextPixelSize(item.fontSize);
  OutlineFont* font = shelf_.FontFor(item.fontFile, item.fontStyle, size);
  if (!font || !font->SetSize(size)) return b;
  auto widthOf = [&](const std::u32string& s) {
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const char32_t ch = font->Provides(s[i]) ? s[i] : U'?';
      if (int adv = font->Advance(ch); adv >= 0) w += float(adv);
      if (i + 1 < s.size()) w += float(font->Kerning(s[i], s[i + 1]));
    }
    return w;
  };
  b.lines = BreakTextLines(DecodeUtf8(item.text), item.rect.width, widthOf);
  const float lineHeight = float(font->lineSkip()) * item.lineSpacing;
  const float blockHeight = float(b.lines.size() - 1) * lineHeight + float(font->height());
  const TextPlacement p = PlaceTextLines(b.lines, item, blockHeight);
  float x0 = 0, x1 = 0;
  for (size_t i = 0; i < b.lines.size(); ++i) {
    const float l = p.lineX[i], r = l + b.lines[i].width;
    x0 = i == 0 ? l : std::min(x0, l);
    x1 = i == 0 ? r : std::max(x1, r);
  }
  const float top = std::round(p.top);
  b.box = engine::Rect::MinMax({x0, top - blockHeight}, {x1, top});
  b.ok = true;
  return b;
}

}  // namespace platform::desktop
