#include "platform/desktop/text/GlyphAtlas.h"

#include <filesystem>

namespace platform::desktop {
namespace {

constexpr int kPad = 1;
constexpr int kMaxFaces = 48;

}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  for (size_t i = 0; i < s.size();) {
    unsigned char c = byte(i);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    bool ok = extra > 0;
    char32_t cp = ok ? char32_t(c & (0x3F >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + size_t(k) >= s.size() || (byte(i + size_t(k)) & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (byte(i + size_t(k)) & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

GlyphAtlas::GlyphAtlas() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
#ifndef TRAMLINE_GLES
  // One byte of coverage per texel, seen by the shaders as (1, 1, 1, coverage).
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Reset();
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

// OpenGL ES has neither texture swizzles nor a way to read a texture back:
// there the coverage goes up as luminance 255 with the coverage as alpha
// (the same (1, 1, 1, coverage) to the shaders), and the atlas keeps its
// own copy of the coverage to grow from.
void GlyphAtlas::UploadAll(const std::vector<uint8_t>& texels) {
#ifdef TRAMLINE_GLES
  mirror_ = texels;
  std::vector<uint8_t> la(texels.size() * 2);
  for (size_t i = 0; i < texels.size(); ++i) {
    la[2 * i] = 255;
    la[2 * i + 1] = texels[i];
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, size_, size_, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
#else
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
#endif
}

void GlyphAtlas::UploadRect(int x, int y, int w, int h, const std::vector<uint8_t>& px) {
#ifdef TRAMLINE_GLES
  std::vector<uint8_t> la(size_t(w) * size_t(h) * 2);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const uint8_t c = px[size_t(row) * size_t(w) + size_t(col)];
      mirror_[size_t(y + row) * size_t(size_) + size_t(x + col)] = c;
      la[2 * (size_t(row) * size_t(w) + size_t(col))] = 255;
      la[2 * (size_t(row) * size_t(w) + size_t(col)) + 1] = c;
    }
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
#else
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE, px.data());
#endif
}

void GlyphAtlas::Reset() {
  if (beforeReset) beforeReset();
  // Back to the starting size: the texts on screen now fit again.
  size_ = kStartSize;
  std::vector<uint8_t> texels(size_t(size_) * size_t(size_), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texels[size_t(y) * size_t(size_) + size_t(x)] = 255;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  UploadAll(texels);
  glyphs_.clear();
  kerning_.clear();
  penX_ = 4 + kPad;
  penY_ = 0;
  rowHeight_ = 4;
}

bool GlyphAtlas::Grow() {
  if (size_ >= kMaxSize) return false;
  if (beforeReset) beforeReset();
  const int old = size_;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef TRAMLINE_GLES
  const std::vector<uint8_t> was = mirror_;
#else
  std::vector<uint8_t> was(size_t(old) * size_t(old));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, was.data());
#endif
  size_ = old * 2;
  std::vector<uint8_t> texels(size_t(size_) * size_t(size_), 0);
  for (int y = 0; y < old; ++y)
    std::copy_n(was.data() + size_t(y) * size_t(old), old, texels.data() + size_t(y) * size_t(size_));
  UploadAll(texels);
  // Glyphs keep their texels; their coordinates halve.
  for (auto& [_, g] : glyphs_) {
    g.u0 *= 0.5f;
    g.v0 *= 0.5f;
    g.u1 *= 0.5f;
    g.v1 *= 0.5f;
  }
  return true;
}

void GlyphAtlas::Select(const Face& face) { face.font->SetSize(face.size); }

const GlyphAtlas::Face* GlyphAtlas::FaceFor(const std::string& contentFile, engine::FontStyle style, int size) {
  size = std::clamp(size, 4, 256);
  auto key = std::make_tuple(contentFile, int(style), size);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.font ? &it->second : nullptr;
  if (int(faces_.size()) >= kMaxFaces) {
    // Sizes come and go with animated texts; start over rather than grow for ever.
    Reset();
    faces_.clear();
  }
  OutlineFont* font = shelf_.FontFor(contentFile, style, size);
  Face& face = faces_[key];
  if (!font) return nullptr;
  face.font = font;
  face.id = nextFaceId_++;
  face.size = size;
  Select(face);
  face.height = font->height();
  face.ascent = font->ascent();
  face.lineSkip = font->lineSkip();
  return &face;
}

const GlyphAtlas::Glyph* GlyphAtlas::GlyphFor(const Face& face, char32_t ch) {
  const uint64_t key = (uint64_t(face.id) << 32) | uint64_t(ch);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  Select(face);
  if (!face.font->Provides(ch)) ch = U'?';
  Glyph g;
  g.advance = face.font->Advance(ch);
  if (g.advance < 0) return nullptr;
  OutlineFont::Picture picture;
  if (ch != U' ' && face.font->Draw(std::u32string(1, ch), picture) && picture.width > 0 && picture.height > 0 &&
      picture.width < kMaxSize / 2 && picture.height < kMaxSize / 2) {
    const int w = picture.width, h = picture.height;
    if (penX_ + w + kPad > size_) {
      penX_ = kPad;
      penY_ += rowHeight_ + kPad;
      rowHeight_ = 0;
    }
    // Full: twice the size keeps every glyph where it is; at the largest
    // size the atlas starts over.
    while (penX_ + w + kPad > size_ || penY_ + h + kPad > size_)
      if (!Grow()) {
        Reset();
        return GlyphFor(face, ch);
      }
    // Rows go in bottom-up so that v grows upwards like the screen.
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      std::copy_n(picture.coverage.data() + size_t(y) * size_t(w), w, px.data() + size_t(h - 1 - y) * size_t(w));
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadRect(penX_, penY_, w, h, px);
    const float size = float(size_);
    g.width = w;
    g.height = h;
    g.above = picture.above;
    g.u0 = float(penX_) / size;
    g.v0 = float(penY_) / size;
    g.u1 = float(penX_ + w) / size;
    g.v1 = float(penY_ + h) / size;
    penX_ += w + kPad;
    rowHeight_ = std::max(rowHeight_, h);
  }
  return &(glyphs_[key] = g);
}

int GlyphAtlas::Kerning(const Face& face, char32_t a, char32_t b) {
  // Remembered per face, so laying out a text does not set the shared font's
  // size back and forth every frame.
  const uint64_t key = (uint64_t(face.id) << 42) | (uint64_t(a & 0x1FFFFF) << 21) | uint64_t(b & 0x1FFFFF);
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  Select(face);
  return kerning_[key] = face.font->Kerning(a, b);
}

}  // namespace platform::desktop
