// The desktop's glyphs for OutlineFont, drawn with FreeType, light-hinted.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <memory>

#include "platform/desktop/text/FontFile.h"
#include "platform/desktop/text/OutlineFont.h"

namespace platform::desktop {
namespace {

// 26.6 fixed point to whole pixels.
int FloorPixels(FT_Pos x) { return int((x & -64) / 64); }
int CeilPixels(FT_Pos x) { return FloorPixels(x + 63); }

constexpr FT_Int32 kLoad = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
constexpr FT_Fixed kItalicShear = FT_Fixed(kItalicSlant * 65536.f);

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

struct OutlineFont::Face {
  FontFile file;  // what the face reads from, when it could be mapped
  std::shared_ptr<FT_LibraryRec_> library;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

bool OutlineFont::OpenFace(const std::string& file, bool& fileBold, bool& fileItalic, std::string& error) {
  auto face = std::make_unique<Face>();
  face->library = SharedLibrary(error);
  if (!face->library) return false;
  // FreeType reads the file mapped, and the copy read onto the heap goes:
  // only the pages drawing touches stay resident (the same file, checked
  // the same way; one whose size changed in between is read from the copy).
  std::string unmapped;
  const bool mapped = face->file.Open(file, unmapped) && face->file.size() == bytes_.size();
  const FT_Byte* data = mapped ? face->file.data() : reinterpret_cast<const FT_Byte*>(bytes_.data());
  const FT_Long length = FT_Long(mapped ? face->file.size() : bytes_.size());
  if (const FT_Error e = FT_New_Memory_Face(face->library.get(), data, length, 0, &face->face)) {
    face->face = nullptr;
    error = Reason(e);
    return false;
  }
  if (!FT_IS_SCALABLE(face->face)) {
    error = "the font has no outlines to draw";
    return false;
  }
  fileBold = face->face->style_flags & FT_STYLE_FLAG_BOLD;
  fileItalic = face->face->style_flags & FT_STYLE_FLAG_ITALIC;
  if (mapped) std::string().swap(bytes_);
  face_ = face.release();
  return true;
}

OutlineFont::~OutlineFont() { delete face_; }

bool OutlineFont::SetSize(int size) {
  if (size == size_) return true;
  if (size <= 0 || FT_Set_Char_Size(face_->face, 0, FT_F26Dot6(size) * 64, 0, 0) != 0) {
    if (size_ > 0) FT_Set_Char_Size(face_->face, 0, FT_F26Dot6(size_) * 64, 0, 0);
    return false;
  }
  size_ = size;
  Measure();
  return true;
}

void OutlineFont::Measure() {
  const FT_Face f = face_->face;
  const FT_Fixed scale = f->size->metrics.y_scale;
  ascent_ = CeilPixels(FT_MulFix(f->ascender, scale));
  descent_ = CeilPixels(FT_MulFix(f->descender, scale));
  height_ = ascent_ - descent_;
  lineSkip_ = CeilPixels(FT_MulFix(f->height, scale));
  overhang_ = f->size->metrics.y_ppem / 10;
}

bool OutlineFont::Provides(char32_t ch) const { return FT_Get_Char_Index(face_->face, FT_ULong(ch)) != 0; }

int OutlineFont::Advance(char32_t ch) {
  const FT_Face f = face_->face;
  if (FT_Load_Glyph(f, FT_Get_Char_Index(f, FT_ULong(ch)), kLoad) != 0) return -1;
  return CeilPixels(f->glyph->metrics.horiAdvance + (bold_ ? FT_Pos(overhang_) * 64 : 0));
}

int OutlineFont::Kerning(char32_t a, char32_t b) {
  const FT_Face f = face_->face;
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(f, FT_Get_Char_Index(f, FT_ULong(a)), FT_Get_Char_Index(f, FT_ULong(b)), FT_KERNING_DEFAULT,
                     &delta) != 0)
    return 0;
  return int(delta.x >> 6);
}

bool OutlineFont::BoxOf(char32_t ch, float, GlyphBox& box) {
  const FT_Face f = face_->face;
  box.index = FT_Get_Char_Index(f, FT_ULong(ch));
  if (FT_Load_Glyph(f, box.index, kLoad) != 0) return false;
  const FT_GlyphSlot slot = f->glyph;
  box.left = slot->bitmap_left;
  box.top = slot->bitmap_top;
  box.width = int(slot->bitmap.width);
  box.rows = int(slot->bitmap.rows);
  if (box.left == 0 && box.top == 0 && box.width == 0 && box.rows == 0) {
    // An outline not drawn yet: its box from the metrics.
    const FT_Glyph_Metrics& m = slot->metrics;
    box.left = FloorPixels(m.horiBearingX);
    box.top = FloorPixels(m.horiBearingY);
    box.width = CeilPixels(m.horiBearingX + m.width) - box.left;
    box.rows = CeilPixels(m.height);
  }
  box.outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
  // The advance before hinting, rounded to 1/64 pixel (exact as a float).
  FT_Fixed advance = 0;
  if (FT_Get_Advance(f, box.index, kLoad, &advance) != 0) return false;
  box.advance = float((advance + (1 << 9)) >> 10) / 64.f;
  return true;
}

bool OutlineFont::InkOf(unsigned index, float, GlyphInk& ink) {
  const FT_Face f = face_->face;
  if (FT_Load_Glyph(f, index, kLoad) != 0) return false;
  const FT_GlyphSlot slot = f->glyph;
  if (italic_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Matrix shear{1 << 16, kItalicShear, 0, 1 << 16};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  ink.left = slot->bitmap_left;
  ink.top = slot->bitmap_top;
  ink.width = int(bitmap.width);
  ink.rows = ink.width == 0 ? 0 : int(bitmap.rows);
  ink.coverage.assign(size_t(ink.width) * size_t(ink.rows), 0);
  for (int y = 0; y < ink.rows; ++y) {
    const uint8_t* src = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    uint8_t* dst = ink.coverage.data() + size_t(y) * size_t(ink.width);
    for (int x = 0; x < ink.width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      else
        dst[x] = src[x];
    }
  }
  return true;
}

}  // namespace platform::desktop
