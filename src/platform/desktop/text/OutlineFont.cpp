#include "platform/desktop/text/OutlineFont.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/LocalFiles.h"

namespace platform::desktop {

std::unique_ptr<OutlineFont> OutlineFont::Open(const std::string& file, int size, bool bold, bool italic,
                                               std::string& error) {
  std::unique_ptr<OutlineFont> font(new OutlineFont);
  // Read whole and bounded: a font library would block on a FIFO, or read a
  // device without end; and only from the content folder itself.
  std::string why;
  const bool inContent = engine::HasLinkBelow(engine::Application::contentPath(), file);
  if (inContent || !engine::ReadRegularFile(file, engine::kMaxFontFileBytes, font->bytes_, why)) {
    error = inContent ? "it lies behind a symbolic link in the content folder" : "the file " + why;
    return nullptr;
  }
  bool fileBold = false, fileItalic = false;
  if (!font->OpenFace(file, fileBold, fileItalic, error)) return nullptr;
  // Only what the file lacks is synthesised.
  font->bold_ = bold && !fileBold;
  font->italic_ = italic && !fileItalic;
  if (!font->SetSize(size)) {
    error = "the font has no outlines to draw at " + std::to_string(size) + " points";
    return nullptr;
  }
  return font;
}

bool OutlineFont::Place(const std::u32string& text, std::vector<Placed>& glyphs, int& minX, int& maxX, int& minY,
                        int& maxY) {
  // The ink box of each glyph, widened by what a synthesised style adds,
  // laid on a line whose box is `height_` tall. Unkerned: lines of the
  // system's font have always been drawn so, and the atlas kerns its texts
  // itself.
  minX = maxX = minY = 0;
  maxY = height_;
  float x = 0.f;
  for (char32_t ch : text) {
    GlyphBox box;
    if (!BoxOf(ch, x, box)) return false;
    int width = box.width;
    if (bold_) width += overhang_;
    if (italic_ && box.outline) width += int(kItalicSlant * float(height_));
    glyphs.push_back({box.index, x});
    const int px = int(std::floor(x)) + box.left, py = ascent_ - box.top;
    minX = std::min(minX, px);
    maxX = std::max(maxX, px + width);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py + box.rows);
    // A bold's extra width is ink only: the pen moves by the advance.
    x += box.advance;
  }
  maxX = std::max(maxX, int(std::floor(x)));
  return true;
}

int OutlineFont::WidthOf(const std::u32string& text) {
  std::vector<Placed> glyphs;
  int minX, maxX, minY, maxY;
  if (!Place(text, glyphs, minX, maxX, minY, maxY)) return 0;
  return maxX - minX;
}

bool OutlineFont::Draw(const std::u32string& text, Picture& out) {
  out = {};
  std::vector<Placed> glyphs;
  int minX, maxX, minY, maxY;
  if (!Place(text, glyphs, minX, maxX, minY, maxY)) return false;
  if (maxX - minX == 0) return true;
  out.width = maxX - minX;
  out.height = maxY - minY;
  out.above = -minY;
  out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
  GlyphInk ink;
  std::vector<uint8_t> row;
  for (const Placed& g : glyphs) {
    ink = {};
    if (!InkOf(g.index, g.x, ink)) return false;
    if (ink.width <= 0 || ink.rows <= 0) continue;
    const int width = ink.width + (bold_ ? overhang_ : 0);
    const int left = int(std::floor(g.x)) + ink.left - minX;
    const int top = ascent_ - ink.top - minY;
    for (int y = std::max(0, -top); y < ink.rows && top + y < out.height; ++y) {
      row.assign(size_t(width), 0);
      std::copy_n(ink.coverage.begin() + ptrdiff_t(y) * ink.width, ink.width, row.begin());
      // A synthesised bold: the row added onto itself shifted one pixel
      // right, once for every pixel of extra width.
      for (int pass = 0; bold_ && pass < overhang_; ++pass)
        for (int x = width - 1; x > 0; --x) row[size_t(x)] = uint8_t(std::min(255, row[size_t(x)] + row[size_t(x) - 1]));
      // Where neighbours' ink meets, the darker of the two.
      uint8_t* dst = out.coverage.data() + size_t(top + y) * size_t(out.width);
      for (int x = std::max(0, -left); x < width && left + x < out.width; ++x)
        dst[left + x] = std::max(dst[left + x], row[size_t(x)]);
    }
  }
  return true;
}

}  // namespace platform::desktop
