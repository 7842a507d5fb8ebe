#pragma once
#include "platform/desktop/gl/GlApi.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/desktop/text/FontShelf.h"
#include "platform/desktop/text/OutlineFont.h"
#include "platform/engine/ui/Text.h"

namespace platform::desktop {

// Glyphs rasterised by FreeType into one single-channel texture of their
// coverage, read by the shaders as white with the coverage in alpha. It
// starts small and doubles when the glyphs in use outgrow it; a white block
// sits at its corner.
class GlyphAtlas {
 public:
  static constexpr int kStartSize = 256;
  static constexpr int kMaxSize = 2048;

  struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v up
    int width = 0, height = 0;             // pixels of the rasterised box
    int above = 0;                         // of them above the line box's top
    int advance = 0;
  };
  // One typeface at one pixel size. Faces of the same file and style share
  // one open font, set to their size while the atlas works on them.
  struct Face {
    OutlineFont* font = nullptr;
    int id = 0;
    int size = 0;
    int height = 0, ascent = 0, lineSkip = 0;
  };

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  GLuint texture() const { return texture_; }
  // Texture coordinates of a white texel, for untextured drawing.
  float whiteU() const { return 1.5f / float(size_); }
  float whiteV() const { return 1.5f / float(size_); }
  // Side of the square texture in texels.
  int size() const { return size_; }

  // The font for a text: its own file under content/ or the default
  // typeface, in the style and pixel size asked for. Null when no font can
  // be opened (reported once).
  const Face* FaceFor(const std::string& contentFile, engine::FontStyle style, int pixelSize);
  // Null for a character the atlas cannot hold.
  const Glyph* GlyphFor(const Face& face, char32_t ch);
  int Kerning(const Face& face, char32_t a, char32_t b);

  // Runs before the atlas is emptied or grown, so queued text (whose
  // texture coordinates are about to change) can be drawn first.
  std::function<void()> beforeReset;

 private:
  void Reset();
  // Doubles the texture keeping what it holds; false at the largest size.
  bool Grow();
  // Sets the face's shared font to the face's size.
  void Select(const Face& face);
  // The whole texture (size_ squared) and a part of it, one byte of coverage a texel.
  void UploadAll(const std::vector<uint8_t>& texels);
  void UploadRect(int x, int y, int w, int h, const std::vector<uint8_t>& px);

  GLuint texture_ = 0;
  int size_ = kStartSize;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;
  std::map<std::tuple<std::string, int, int>, Face> faces_;
  FontShelf shelf_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_map<uint64_t, int> kerning_;
  int nextFaceId_ = 1;
#ifdef TRAMLINE_GLES
  std::vector<uint8_t> mirror_;  // the texture's coverage (ES cannot read it back)
#endif
};

// Code points of a UTF-8 string; broken sequences read as U+FFFD.
std::u32string DecodeUtf8(const std::string& s);

}  // namespace platform::desktop
