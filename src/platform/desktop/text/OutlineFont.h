#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace platform::desktop {

// One font file opened through FreeType, drawn in a style the file may not
// have (a bold smeared sideways, an italic sheared) at one size at a time.
// Sizes are points at 72 dpi, so a size is also the em in pixels. Glyphs
// are light-hinted and drawn as 8-bit coverage.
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
  // a glyph FreeType cannot load.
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
  void Measure();
  // What the loaded glyph adds to a line: its box and advance in 26.6.
  struct Placed;
  bool Place(const std::u32string& text, std::vector<Placed>& glyphs, int& minX, int& maxX, int& minY, int& maxY);

  std::shared_ptr<FT_LibraryRec_> library_;
  std::string bytes_;  // the file, which the face reads from for as long as it lives
  FT_FaceRec_* face_ = nullptr;
  bool bold_ = false, italic_ = false;
  int size_ = 0;
  int height_ = 0, ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  int overhang_ = 0;  // pixels a synthesised bold is wider
};

}  // namespace platform::desktop
