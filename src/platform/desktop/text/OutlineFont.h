#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::desktop {

// The slant of a synthesised italic, about 12 degrees: 0x366A in 16.16
// fixed point, exact as a float.
inline constexpr float kItalicSlant = float(0x366A) / 65536.f;

// One font file, drawn in a style the file may not have (a bold smeared
// sideways, an italic sheared) at one size at a time. Sizes are points at
// 72 dpi, so a size is also the em in pixels. Glyphs are drawn as 8-bit
// coverage. Reading the file, laying a line out and drawing it are written
// once (OutlineFont.cpp); the glyphs come from a rasteriser of each build's
// own: FreeType, light-hinted, on the desktop (FreeTypeFace.cpp) and
// stb_truetype on the page (platform/web/text/StbFace.cpp).
class OutlineFont {
 public:
  // Null with the reason when the file cannot be read as a font.
  static std::unique_ptr<OutlineFont> Open(const std::string& file, int size, bool bold, bool italic,
                                           std::string& error);
  ~OutlineFont();
  OutlineFont(const OutlineFont&) = delete;
  OutlineFont& operator=(const OutlineFont&) = delete;

  // False (keeping the size it had) when the font cannot be set to it.
  bool SetSize(int size);
  int size() const { return size_; }

  // Pixels, for the size set now. The line box is `height` tall with the
  // baseline `ascent` below its top; lines follow `lineSkip` apart.
  int height() const { return height_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int lineSkip() const { return lineSkip_; }

  bool Provides(char32_t ch) const;
  // Whole pixels the pen moves after the character, bold included; -1 for
  // a glyph the rasteriser cannot load.
  int Advance(char32_t ch);
  // Whole pixels added between two characters (the font's kerning table).
  int Kerning(char32_t a, char32_t b);

  // A text drawn on one line, unkerned: rows top-down, one byte of
  // coverage a pixel.
  // The box is as wide as the ink and the pen's travel, and the line box
  // tall at least (more where ink rises above or falls below it).
  struct Picture {
    int width = 0, height = 0;
    // Rows of ink above the line box's top (accents over capitals, "Ü", "İ").
    int above = 0;
    std::vector<uint8_t> coverage;
  };
  // False when a glyph cannot be loaded; an empty picture for a text with
  // no width.
  bool Draw(const std::u32string& text, Picture& out);
  // Width of the picture Draw would give.
  int WidthOf(const std::u32string& text);

 private:
  OutlineFont() = default;
  // The rasteriser's own record of the opened file.
  struct Face;
  // One glyph's ink at a pen position, in whole pixels: `left` of the pen,
  // `top` above the baseline, the pen's travel after it, and whether it is
  // an outline a synthesised italic leans.
  struct GlyphBox {
    unsigned index = 0;
    int left = 0, top = 0, width = 0, rows = 0;
    float advance = 0.f;
    bool outline = true;
  };
  // A glyph drawn at a pen position, the italic's lean included: rows
  // top-down, `width` bytes each; empty for a glyph with no ink.
  struct GlyphInk {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> coverage;
  };
  // The rasteriser's part, one definition in each build.
  // Sets up `face_` over `bytes_`, and says which styles the file has itself.
  bool OpenFace(const std::string& file, bool& fileBold, bool& fileItalic, std::string& error);
  void Measure();
  bool BoxOf(char32_t ch, float penX, GlyphBox& box);
  bool InkOf(unsigned index, float penX, GlyphInk& ink);

  struct Placed {
    unsigned index = 0;
    float x = 0.f;  // pen position in pixels
  };
  bool Place(const std::u32string& text, std::vector<Placed>& glyphs, int& minX, int& maxX, int& minY, int& maxY);

  // The file as read, which the face reads from for as long as it lives; the
  // desktop's face reads the file mapped instead and lets this go.
  std::string bytes_;
  Face* face_ = nullptr;
  bool bold_ = false, italic_ = false;
  int size_ = 0;
  int height_ = 0, ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  int overhang_ = 0;  // pixels a synthesised bold is wider
};

}  // namespace platform::desktop
