// The page's glyphs for the desktop's OutlineFont, drawn with stb_truetype
// (Debian's libstb): the web build has no FreeType.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/desktop/text/OutlineFont.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace platform::desktop {
namespace {

uint32_t BigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// Whether the font's table directory, and every table it names, lies
// inside the file: stb_truetype reads where the directory points without
// looking, so a cut file would be read past its end.
bool TablesInside(const std::string& bytes, int offset) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint64_t size = bytes.size();
  if (offset < 0 || uint64_t(offset) + 12 > size) return false;
  const uint32_t tables = BigEndian(data + offset + 4, 2);
  if (uint64_t(offset) + 12 + 16ull * tables > size) return false;
  for (uint32_t i = 0; i < tables; ++i) {
    const unsigned char* entry = data + offset + 12 + 16 * i;
    if (uint64_t(BigEndian(entry + 8, 4)) + BigEndian(entry + 12, 4) > size) return false;
  }
  return true;
}

}  // namespace

struct OutlineFont::Face {
  stbtt_fontinfo info{};
  float scale = 1.f;
};

bool OutlineFont::OpenFace(const std::string& file, bool& fileBold, bool& fileItalic, std::string& error) {
  auto face = std::make_unique<Face>();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
  const int offset = bytes_.size() < 16 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0) {
    error = "not a font file";
    return false;
  }
  if (!TablesInside(bytes_, offset) || !stbtt_InitFont(&face->info, data, offset)) {
    error = "a damaged font file";
    return false;
  }
  // stb says nothing of the file's style; its name does.
  fileBold = file.find("Bold") != std::string::npos;
  fileItalic = file.find("Italic") != std::string::npos || file.find("Oblique") != std::string::npos;
  face_ = face.release();
  return true;
}

OutlineFont::~OutlineFont() { delete face_; }

bool OutlineFont::SetSize(int size) {
  if (size == size_) return true;
  if (size <= 0) return false;
  size_ = size;
  face_->scale = stbtt_ScaleForMappingEmToPixels(&face_->info, float(size));
  Measure();
  return true;
}

void OutlineFont::Measure() {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
  const float s = face_->scale;
  ascent_ = int(std::ceil(float(ascent) * s));
  descent_ = int(std::ceil(float(descent) * s));
  height_ = ascent_ - descent_;
  lineSkip_ = int(std::ceil(float(ascent - descent + gap) * s));
  overhang_ = size_ / 10;
}

bool OutlineFont::Provides(char32_t ch) const { return stbtt_FindGlyphIndex(&face_->info, int(ch)) != 0; }

int OutlineFont::Advance(char32_t ch) {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&face_->info, int(ch), &advance, &bearing);
  return int(std::ceil(float(advance) * face_->scale)) + (bold_ ? overhang_ : 0);
}

int OutlineFont::Kerning(char32_t a, char32_t b) {
  return int(std::lround(float(stbtt_GetCodepointKernAdvance(&face_->info, int(a), int(b))) * face_->scale));
}

bool OutlineFont::BoxOf(char32_t ch, float penX, GlyphBox& box) {
  box.index = unsigned(stbtt_FindGlyphIndex(&face_->info, int(ch)));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const float s = face_->scale;
  stbtt_GetGlyphBitmapBoxSubpixel(&face_->info, int(box.index), s, s, penX - std::floor(penX), 0.f, &x0, &y0, &x1,
                                  &y1);
  box.left = x0;
  box.top = -y0;
  box.width = x1 - x0;
  box.rows = y1 - y0;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face_->info, int(box.index), &advance, &bearing);
  box.advance = float(advance) * s;
  return true;
}

bool OutlineFont::InkOf(unsigned index, float penX, GlyphInk& ink) {
  const float s = face_->scale, shift = penX - std::floor(penX);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&face_->info, int(index), s, s, shift, 0.f, &x0, &y0, &x1, &y1);
  const int srcWidth = x1 - x0, rows = srcWidth > 0 ? y1 - y0 : 0;
  if (srcWidth <= 0 || rows <= 0) return true;
  std::vector<uint8_t> glyph(size_t(srcWidth) * size_t(rows), 0);
  stbtt_MakeGlyphBitmapSubpixel(&face_->info, glyph.data(), srcWidth, rows, srcWidth, s, s, shift, 0.f, int(index));
  // A synthesised italic leans each row right by its height above the bottom.
  const int slant = italic_ ? int(kItalicSlant * float(rows)) : 0;
  ink.left = x0;
  ink.top = -y0;
  ink.width = srcWidth + slant;
  ink.rows = rows;
  ink.coverage.assign(size_t(ink.width) * size_t(rows), 0);
  for (int y = 0; y < rows; ++y) {
    const int lean = italic_ ? int(kItalicSlant * float(rows - 1 - y)) : 0;
    uint8_t* dst = ink.coverage.data() + size_t(y) * size_t(ink.width);
    for (int x = 0; x < srcWidth; ++x) dst[x + lean] = glyph[size_t(y) * size_t(srcWidth) + size_t(x)];
  }
  return true;
}

}  // namespace platform::desktop
