#include "platform/desktop/text/OutlineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/LocalFiles.h"

namespace platform::desktop {
namespace {

// 26.6 fixed point to whole pixels.
int Floor(FT_Pos x) { return int((x & -64) / 64); }
int Ceil(FT_Pos x) { return Floor(x + 63); }

// The slant of a synthesised italic, 12 degrees (16.16 fixed point).
constexpr FT_Fixed kItalicShear = 0x0366A;

std::shared_ptr<FT_LibraryRec_> SharedLibrary(std::string& error) {
  // Every font open at once shares one library; it goes with the last of them.
  static std::weak_ptr<FT_LibraryRec_> shared;
  if (auto library = shared.lock()) return library;
  FT_Library raw = nullptr;
  if (const FT_Error e = FT_Init_FreeType(&raw)) {
    error = "FreeType does not start (error " + std::to_string(e) + ")";
    return nullptr;
  }
  std::shared_ptr<FT_LibraryRec_> library(raw, [](FT_Library l) { FT_Done_FreeType(l); });
  shared = library;
  return library;
}

std::string Reason(FT_Error e) {
  switch (e) {
    case FT_Err_Cannot_Open_Resource:
      return "the file cannot be read";
    case FT_Err_Unknown_File_Format:
    // What the library says of a file read into memory too short for any font's header.
    case FT_Err_Invalid_Stream_Operation:
      return "not a font file";
    case FT_Err_Invalid_File_Format:
      return "a damaged font file";
    default:
      return "FreeType error " + std::to_string(e);
  }
}

}  // namespace

struct OutlineFont::Placed {
  FT_UInt index = 0;
  FT_Pos x = 0;  // pen position, 26.6
};

std::unique_ptr<OutlineFont> OutlineFont::Open(const std::string& file, int size, bool bold, bool italic,
                                               std::string& error) {
  std::unique_ptr<OutlineFont> font(new OutlineFont);
  font->library_ = SharedLibrary(error);
  if (!font->library_) return nullptr;
  // Read whole and bounded: the font library would block on a FIFO, or read
  // a device without end.
  std::string why;
  const bool inContent = engine::HasLinkBelow(engine::Application::contentPath(), file);
  if (inContent || !engine::ReadRegularFile(file, engine::kMaxFontFileBytes, font->bytes_, why)) {
    error = inContent ? "it lies behind a symbolic link in the content folder" : "the file " + why;
    return nullptr;
  }
  if (const FT_Error e = FT_New_Memory_Face(font->library_.get(), reinterpret_cast<const FT_Byte*>(font->bytes_.data()),
                                            FT_Long(font->bytes_.size()), 0, &font->face_)) {
    font->face_ = nullptr;
    error = Reason(e);
    return nullptr;
  }
  // Only what the file lacks is synthesised.
  font->bold_ = bold && !(font->face_->style_flags & FT_STYLE_FLAG_BOLD);
  font->italic_ = italic && !(font->face_->style_flags & FT_STYLE_FLAG_ITALIC);
  if (!FT_IS_SCALABLE(font->face_) || !font->SetSize(size)) {
    error = "the font has no outlines to draw at " + std::to_string(size) + " points";
    return nullptr;
  }
  return font;
}

OutlineFont::~OutlineFont() {
  if (face_) FT_Done_Face(face_);
}

bool OutlineFont::SetSize(int size) {
  if (size == size_) return true;
  if (size <= 0 || FT_Set_Char_Size(face_, 0, FT_F26Dot6(size) * 64, 0, 0) != 0) {
    if (size_ > 0) FT_Set_Char_Size(face_, 0, FT_F26Dot6(size_) * 64, 0, 0);
    return false;
  }
  size_ = size;
  Measure();
  return true;
}

void OutlineFont::Measure() {
  const FT_Fixed scale = face_->size->metrics.y_scale;
  ascent_ = Ceil(FT_MulFix(face_->ascender, scale));
  descent_ = Ceil(FT_MulFix(face_->descender, scale));
  height_ = ascent_ - descent_;
  lineSkip_ = Ceil(FT_MulFix(face_->height, scale));
  overhang_ = face_->size->metrics.y_ppem / 10;
}

bool OutlineFont::Provides(char32_t ch) const { return FT_Get_Char_Index(face_, FT_ULong(ch)) != 0; }

int OutlineFont::Advance(char32_t ch) {
  if (FT_Load_Glyph(face_, FT_Get_Char_Index(face_, FT_ULong(ch)), FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0)
    return -1;
  return Ceil(face_->glyph->metrics.horiAdvance + (bold_ ? FT_Pos(overhang_) * 64 : 0));
}

int OutlineFont::Kerning(char32_t a, char32_t b) {
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(face_, FT_Get_Char_Index(face_, FT_ULong(a)), FT_Get_Char_Index(face_, FT_ULong(b)),
                     FT_KERNING_DEFAULT, &delta) != 0)
    return 0;
  return int(delta.x >> 6);
}

bool OutlineFont::Place(const std::u32string& text, std::vector<Placed>& glyphs, int& minX, int& maxX, int& minY,
                        int& maxY) {
  // The ink box of each glyph as the loader gives it, widened by what a
  // synthesised style adds, laid on a line whose box is `height_` tall.
  minX = maxX = minY = 0;
  maxY = height_;
  // Unkerned: lines of the system's font have always been drawn so, and the
  // atlas kerns its texts itself.
  FT_Pos x = 0;
  for (char32_t ch : text) {
    const FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(ch));
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    int left = slot->bitmap_left, top = slot->bitmap_top;
    int width = int(slot->bitmap.width), rows = int(slot->bitmap.rows);
    if (left == 0 && top == 0 && width == 0 && rows == 0) {
      const FT_Glyph_Metrics& m = slot->metrics;
      left = Floor(m.horiBearingX);
      top = Floor(m.horiBearingY);
      width = Ceil(m.horiBearingX + m.width) - left;
      rows = Ceil(m.height);
    }
    if (bold_) width += overhang_;
    if (italic_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) width += int((kItalicShear * height_) >> 16);
    glyphs.push_back({index, x});
    const int px = Floor(x) + left, py = ascent_ - top;
    minX = std::min(minX, px);
    maxX = std::max(maxX, px + width);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py + rows);
    // The pen moves by the advance before hinting, rounded to 1/64 pixel; a
    // bold's extra width is ink only.
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT, &advance) != 0) return false;
    x += (advance + (1 << 9)) >> 10;
  }
  maxX = std::max(maxX, Floor(x));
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
  std::vector<uint8_t> ink;
  for (const Placed& g : glyphs) {
    if (FT_Load_Glyph(face_, g.index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    if (italic_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Matrix shear{1 << 16, kItalicShear, 0, 1 << 16};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int srcWidth = int(bitmap.width);
    const int rows = srcWidth == 0 ? 0 : int(bitmap.rows);
    const int width = srcWidth + (bold_ ? overhang_ : 0);
    ink.assign(size_t(width) * size_t(rows), 0);
    for (int y = 0; y < rows; ++y) {
      const uint8_t* src = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
      uint8_t* dst = ink.data() + size_t(y) * size_t(width);
      for (int x = 0; x < srcWidth; ++x) {
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
          dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        else
          dst[x] = src[x];
      }
      // A synthesised bold: the row added onto itself shifted one pixel
      // right, once for every pixel of extra width.
      for (int pass = 0; bold_ && pass < overhang_; ++pass)
        for (int x = width - 1; x > 0; --x) dst[x] = uint8_t(std::min(255, dst[x] + dst[x - 1]));
    }
    const int left = Floor(g.x) + slot->bitmap_left - minX;
    const int top = ascent_ - slot->bitmap_top - minY;
    for (int y = std::max(0, -top); y < rows && top + y < out.height; ++y)
      for (int x = std::max(0, -left); x < width && left + x < out.width; ++x) {
        uint8_t& px = out.coverage[size_t(top + y) * size_t(out.width) + size_t(left + x)];
        px |= ink[size_t(y) * size_t(width) + size_t(x)];
      }
  }
  return true;
}

}  // namespace platform::desktop
