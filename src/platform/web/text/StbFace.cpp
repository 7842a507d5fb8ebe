// The desktop's OutlineFont, drawn with stb_truetype (Debian's libstb) in
// the web build, which has no FreeType. The header only names FreeType's
// face record as an opaque pointer; here that record is stb's font.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/desktop/text/OutlineFont.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/LocalFiles.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

struct FT_FaceRec_ {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1.f;
};

namespace platform::desktop {
namespace {

// The slant of a synthesised italic, 12 degrees.
constexpr float kItalicShear = 0.2126f;

}  // namespace

struct OutlineFont::Placed {
  int index = 0;
  float x = 0.f;  // pen position in pixels
};

std::unique_ptr<OutlineFont> OutlineFont::Open(const std::string& file, int size, bool bold, bool italic,
                                               std::string& error) {
  // Read whole and bounded, as on the desktop: only a regular file of a
  // font's size, never through a link inside the content folder.
  std::string bytes, why;
  const bool inContent = engine::HasLinkBelow(engine::Application::contentPath(), file);
  if (inContent || !engine::ReadRegularFile(file, engine::kMaxFontFileBytes, bytes, why)) {
    error = inContent ? "it lies behind a symbolic link in the content folder" : "the file " + why;
    return nullptr;
  }
  auto face = std::make_unique<FT_FaceRec_>();
  face->data.assign(bytes.begin(), bytes.end());
  const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (face->data.size() < 12 || offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    error = "not a font file";
    return nullptr;
  }
  std::unique_ptr<OutlineFont> font(new OutlineFont);
  font->face_ = face.release();
  // stb says nothing of the file's style: only what was asked is synthesised
  // when the file's name does not say it is bold already.
  font->bold_ = bold && file.find("Bold") == std::string::npos;
  font->italic_ = italic && file.find("Italic") == std::string::npos && file.find("Oblique") == std::string::npos;
  if (!font->SetSize(size)) {
    error = "the font has no outlines to draw at " + std::to_string(size) + " points";
    return nullptr;
  }
  return font;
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

bool OutlineFont::Place(const std::u32string& text, std::vector<Placed>& glyphs, int& minX, int& maxX, int& minY,
                        int& maxY) {
  minX = maxX = minY = 0;
  maxY = height_;
  float x = 0.f;
  for (char32_t ch : text) {
    const int index = stbtt_FindGlyphIndex(&face_->info, int(ch));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const float shift = x - std::floor(x);
    stbtt_GetGlyphBitmapBoxSubpixel(&face_->info, index, face_->scale, face_->scale, shift, 0.f, &x0, &y0, &x1, &y1);
    int width = x1 - x0;
    const int rows = y1 - y0;
    if (bold_) width += overhang_;
    if (italic_) width += int(kItalicShear * float(height_));
    glyphs.push_back({index, x});
    const int px = int(std::floor(x)) + x0, py = ascent_ + y0;
    minX = std::min(minX, px);
    maxX = std::max(maxX, px + width);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py + rows);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    x += float(advance) * face_->scale;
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
  std::vector<uint8_t> glyph, ink;
  for (const Placed& g : glyphs) {
    const float shift = g.x - std::floor(g.x);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&face_->info, g.index, face_->scale, face_->scale, shift, 0.f, &x0, &y0, &x1, &y1);
    const int srcWidth = x1 - x0, rows = srcWidth > 0 ? y1 - y0 : 0;
    if (srcWidth <= 0 || rows <= 0) continue;
    glyph.assign(size_t(srcWidth) * size_t(rows), 0);
    stbtt_MakeGlyphBitmapSubpixel(&face_->info, glyph.data(), srcWidth, rows, srcWidth, face_->scale, face_->scale,
                                  shift, 0.f, g.index);
    const int slant = italic_ ? int(kItalicShear * float(rows)) : 0;
    const int width = srcWidth + (bold_ ? overhang_ : 0) + slant;
    ink.assign(size_t(width) * size_t(rows), 0);
    for (int y = 0; y < rows; ++y) {
      // A synthesised italic leans each row right by its height above the bottom.
      const int lean = italic_ ? int(kItalicShear * float(rows - 1 - y)) : 0;
      uint8_t* dst = ink.data() + size_t(y) * size_t(width);
      for (int x = 0; x < srcWidth; ++x) dst[x + lean] = glyph[size_t(y) * size_t(srcWidth) + size_t(x)];
      for (int pass = 0; bold_ && pass < overhang_; ++pass)
        for (int x = width - 1; x > 0; --x) dst[x] = uint8_t(std::min(255, dst[x] + dst[x - 1]));
    }
    const int left = int(std::floor(g.x)) + x0 - minX;
    const int top = ascent_ + y0 - minY;
    for (int y = std::max(0, -top); y < rows && top + y < out.height; ++y)
      for (int x = std::max(0, -left); x < width && left + x < out.width; ++x) {
        uint8_t& px = out.coverage[size_t(top + y) * size_t(out.width) + size_t(left + x)];
        px = std::max(px, ink[size_t(y) * size_t(width) + size_t(x)]);
      }
  }
  return true;
}

}  // namespace platform::desktop
