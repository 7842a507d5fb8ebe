#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/desktop/DesktopFixture.h"
#include "platform/desktop/text/GlyphAtlas.h"
#include "platform/engine/core/Application.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBlack = "/usr/share/fonts/truetype/lato/Lato-Black.ttf";

// What the atlas gave for the default font, its bold file, and the styles it
// synthesises, when SDL2_ttf still rasterised the glyphs. FreeType drawing
// them itself matched every number exactly (hinting included), so the test
// asks for equality. `ink` is the FNV-1a hash of the glyph's coverage bytes,
// rows top-down: the same pixels, not only the same box.
struct GlyphWant {
  char32_t ch;
  int width, height, advance;
  uint64_t ink;
};
struct FaceWant {
  const char* file;  // "" for the default typeface
  engine::FontStyle style;
  int size;
  int height, ascent, lineSkip;
  std::vector<GlyphWant> glyphs;
  int kernAV, kernTo;  // A-V and T-o
};

// clang-format off
const FaceWant kRecorded[] = {
    {"", engine::FontStyle::Normal, 12, 14, 12, 14,
     {{U'W', 12, 14, 12, 0x7ce303c1a47ca6d9},
      {U'g', 7, 15, 8, 0x29105863c373f1ea},
      {U'.', 3, 14, 4, 0xb2d6b206170b173b},
      {U'\u00c9', 7, 14, 8, 0xa2c6973975401dec}},
     0, -1},
    {"", engine::FontStyle::Normal, 30, 35, 28, 35,
     {{U'W', 29, 35, 30, 0x4c06869b587ccc32},
      {U'g', 19, 35, 19, 0x8cc4b089556d5c27},
      {U'.', 9, 35, 10, 0xb9214194a691bc8d},
      {U'\u00c9', 18, 35, 19, 0x3ea0c98ed1a5891e}},
     -2, -5},
    {"", engine::FontStyle::Normal, 64, 75, 60, 75,
     {{U'W', 63, 75, 63, 0x28d2319b65a628e2},
      {U'g', 40, 75, 41, 0x64fc76faa3106645},
      {U'.', 20, 75, 20, 0x16736e2f6a78faf3},
      {U'\u00c9', 40, 75, 40, 0x86ba81a8f633175b}},
     -4, -11},
    {"", engine::FontStyle::Normal, 120, 140, 112, 140,
     {{U'W', 118, 140, 119, 0x14a34f03002b6ea7},
      {U'g', 76, 140, 76, 0xfc641b7d696dcd4c},
      {U'.', 38, 140, 38, 0x116483ca28339c2b},
      {U'\u00c9', 75, 140, 76, 0xe68dd2c0ef486e1d}},
     -8, -20},
    {"", engine::FontStyle::Bold, 12, 14, 12, 14,
     {{U'W', 13, 14, 13, 0xa8e6865f8b00c687},
      {U'g', 8, 15, 9, 0x860ab1743100b49b},
      {U'.', 4, 14, 5, 0x69038ba86ad01354},
      {U'\u00c9', 8, 14, 8, 0xc9828768cf581eed}},
     0, -1},
    {"", engine::FontStyle::Bold, 30, 35, 28, 35,
     {{U'W', 33, 35, 33, 0xe6ffef001c25efc4},
      {U'g', 21, 35, 21, 0x51ce18a8b0a46c96},
      {U'.', 11, 35, 11, 0x66a84fd590f7a38a},
      {U'\u00c9', 20, 35, 21, 0xf13913389bbc5637}},
     -2, -4},
    {"", engine::FontStyle::Bold, 64, 75, 60, 75,
     {{U'W', 70, 75, 71, 0x0169b3a879c54bd7},
      {U'g', 45, 75, 46, 0x21867fe173bcb0d4},
      {U'.', 24, 75, 24, 0xe2bdc6e0b17afd77},
      {U'\u00c9', 43, 75, 44, 0x867cfac8bf7d8f74}},
     -4, -8},
    {"", engine::FontStyle::Bold, 120, 140, 112, 140,
     {{U'W', 132, 140, 132, 0x7f3982d58d73bfbb},
      {U'g', 85, 140, 86, 0xa864c96211791fa2},
      {U'.', 45, 140, 46, 0x8404ab69ba76e239},
      {U'\u00c9', 81, 140, 82, 0xe607ea268c700824}},
     -8, -16},
    // No italic file: the outline is sheared, the box widened for the slant.
    {"", engine::FontStyle::Italic, 30, 35, 28, 35,
     {{U'W', 36, 35, 30, 0x8e4c579ddcc3ed3a},
      {U'g', 24, 35, 19, 0x71fdba7f870a6958},
      {U'.', 14, 35, 10, 0x810aa33cad4d4e5e}},
     -2, -5},
    {"", engine::FontStyle::Italic, 120, 140, 112, 140,
     {{U'W', 144, 140, 119, 0x91683927a4df9260},
      {U'g', 95, 140, 76, 0xdec9e9320d512c0f},
      {U'.', 55, 140, 38, 0x36133976a68d57cc}},
     -8, -20},
    // A file with no bold of its own asked for bold: smeared a tenth of an em.
    {kDefaultFont, engine::FontStyle::Bold, 30, 35, 28, 35,
     {{U'W', 32, 35, 33, 0x822980c2a754408b},
      {U'g', 20, 35, 22, 0x0e0c0ba7a7ea8952},
      {U'.', 10, 35, 13, 0xa0fe991f6faca501}},
     -2, -5},
    {kDefaultFont, engine::FontStyle::Bold, 120, 140, 112, 140,
     {{U'W', 127, 140, 131, 0x24cd34029d774a08},
      {U'g', 78, 140, 88, 0x54613eb9fb5d5854},
      {U'.', 38, 140, 50, 0x876e46f8c3b3e6ab}},
     -8, -20},
    // The game's body font in its bold texts; an accent reaching above the
    // line makes a taller box.
    {kBlack, engine::FontStyle::Bold, 64, 64, 52, 77,
     {{U'W', 75, 64, 74, 0x9edadede118a9c3e},
      {U'g', 40, 64, 40, 0xe6ae4fa9c8a88ff2},
      {U'\u00c9', 41, 72, 43, 0x5adcec922c28433d}},
     -4, -8},
};
// clang-format on

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

// The coverage a glyph holds in the atlas texture, rows top-down.
std::vector<uint8_t> InkOf(const platform::desktop::GlyphAtlas& atlas, const platform::desktop::GlyphAtlas::Glyph& g) {
  const int side = atlas.size();
  std::vector<uint8_t> texels(size_t(side) * size_t(side));
  glBindTexture(GL_TEXTURE_2D, atlas.texture());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
  const int x0 = int(std::lround(g.u0 * float(side))), y0 = int(std::lround(g.v0 * float(side)));
  std::vector<uint8_t> ink;
  for (int y = g.height - 1; y >= 0; --y)
    for (int x = 0; x < g.width; ++x) ink.push_back(texels[size_t(y0 + y) * size_t(side) + size_t(x0 + x)]);
  return ink;
}

TEST_F(DesktopTest, GlyphsKeepTheMetricsBoxesAndInkTheyWereRecordedWith) {
  platform::desktop::GlyphAtlas atlas;
  for (const FaceWant& want : kRecorded) {
    SCOPED_TRACE(std::string(*want.file ? want.file : "default") + " style " + std::to_string(int(want.style)) +
                 " size " + std::to_string(want.size));
    const platform::desktop::GlyphAtlas::Face* face = atlas.FaceFor(want.file, want.style, want.size);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->height, want.height);
    EXPECT_EQ(face->ascent, want.ascent);
    EXPECT_EQ(face->lineSkip, want.lineSkip);
    for (const GlyphWant& gw : want.glyphs) {
      SCOPED_TRACE("U+" + std::to_string(uint32_t(gw.ch)));
      const platform::desktop::GlyphAtlas::Glyph* g = atlas.GlyphFor(*face, gw.ch);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->width, gw.width);
      EXPECT_EQ(g->height, gw.height);
      EXPECT_EQ(g->advance, gw.advance);
      EXPECT_EQ(Fnv1a(InkOf(atlas, *g)), gw.ink);
    }
    EXPECT_EQ(atlas.Kerning(*face, U'A', U'V'), want.kernAV);
    EXPECT_EQ(atlas.Kerning(*face, U'T', U'o'), want.kernTo);
  }
  EXPECT_FALSE(log.Contains(engine::LogType::Warning, "cannot be opened")) << "every font opened";
}

// Faces of one file at several sizes share one open font; used in turns,
// each still measures, draws and kerns at its own size.
TEST_F(DesktopTest, FacesSharingAFontKeepTheirOwnSizes) {
  platform::desktop::GlyphAtlas atlas;
  // Recorded with the faces' fonts opened each on its own at one size.
  struct Case {
    int size;
    engine::FontStyle style;
    int height, ascent, lineSkip;
    int glyphW, glyphH, advance;  // of 'W'
    int kerning;                  // A-V
  };
  const Case cases[] = {{18, engine::FontStyle::Normal, 21, 17, 21, 18, 21, 18, -1},
                        {64, engine::FontStyle::Normal, 75, 60, 75, 63, 75, 63, -4},
                        {40, engine::FontStyle::Italic, 47, 38, 47, 48, 47, 40, -3},
                        {18, engine::FontStyle::Italic, 21, 17, 21, 22, 21, 18, -1}};
  // Every face is asked for before any glyph, so the shared font ends on
  // the last size set and each glyph below needs its own size put back.
  std::vector<const platform::desktop::GlyphAtlas::Face*> faces;
  for (const Case& c : cases) faces.push_back(atlas.FaceFor("", c.style, c.size));
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& want = cases[i];
      SCOPED_TRACE("size " + std::to_string(want.size) + " style " + std::to_string(int(want.style)));
      const platform::desktop::GlyphAtlas::Face* face = faces[i];
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->height, want.height);
      EXPECT_EQ(face->ascent, want.ascent);
      EXPECT_EQ(face->lineSkip, want.lineSkip);
      const platform::desktop::GlyphAtlas::Glyph* g = atlas.GlyphFor(*face, U'W');
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->width, want.glyphW);
      EXPECT_EQ(g->height, want.glyphH);
      EXPECT_EQ(g->advance, want.advance);
      EXPECT_EQ(atlas.Kerning(*face, U'A', U'V'), want.kerning);
    }
  EXPECT_NE(faces[0]->id, faces[1]->id) << "sizes are faces of their own";
  EXPECT_EQ(faces[0]->font, faces[1]->font) << "one open font serves every size of a style";
  EXPECT_NE(faces[0]->font, faces[2]->font) << "a style has its own font";
}

// A text whose font file is missing or is no font is drawn in the default
// typeface, with one warning for the file however many sizes ask for it.
TEST_F(DesktopTest, AFontThatCannotBeOpenedFallsBackToTheDefaultOnce) {
  namespace fs = std::filesystem;
  const fs::path content = fs::temp_directory_path() / ("tramline-fonts-" + std::to_string(::getpid()));
  fs::remove_all(content);
  fs::create_directories(content / "fonts");
  std::ofstream(content / "fonts/NotAFont.ttf") << "{\"type\": \"Font\"}";
  std::ofstream(content / "fonts/Empty.ttf");
  fs::create_directories(content / "fonts/Folder.ttf");
  ASSERT_EQ(::mkfifo((content / "fonts/Fifo.ttf").c_str(), 0600), 0);
  fs::create_symlink(kDefaultFont, content / "fonts/Linked.ttf");
  const fs::path wasContent = engine::Application::contentPath();
  engine::Application::SetContentPath(content);
  struct Case {
    std::string file;
    std::string said;  // after "Font \"<file>\" "
  };
  const std::string opened = "cannot be opened (";
  const std::string refused =
      "is refused: a font is a file inside the content folder or one of the system's fonts";
  const Case cases[] = {
      {"fonts/Missing.ttf", opened + "the file is missing)"},
      {"fonts/NotAFont.ttf", opened + "not a font file)"},
      {"fonts/Empty.ttf", opened + "not a font file)"},
      {"fonts/Folder.ttf", opened + "the file is a folder, not a regular file)"},
      // The font library would wait for a writer for ever.
      {"fonts/Fifo.ttf", opened + "the file is a FIFO, not a regular file)"},
      {"fonts/Linked.ttf", opened + "it lies behind a symbolic link in the content folder)"},
      {"../Outside.ttf", refused},
      {"/etc/passwd", refused},
      {"/usr/share/fonts/../../../etc/passwd", refused},
  };
  platform::desktop::GlyphAtlas atlas;
  const platform::desktop::GlyphAtlas::Face* plain = atlas.FaceFor("", engine::FontStyle::Normal, 30);
  ASSERT_NE(plain, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (int size : {30, 31}) {
      const platform::desktop::GlyphAtlas::Face* face = atlas.FaceFor(c.file, engine::FontStyle::Normal, size);
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->font, plain->font) << "the default font at size " << size;
    }
    const platform::desktop::GlyphAtlas::Glyph* g = atlas.GlyphFor(*atlas.FaceFor(c.file, engine::FontStyle::Normal, 30), U'W');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 29);
    const std::string named = c.said.starts_with(opened) ? (content / c.file).string() : c.file;
    EXPECT_EQ(log.Count("Font \"" + named + "\" " + c.said), 1) << [&] {
      std::string all;
      for (auto& l : log.Lines()) all += l.text + "\n";
      return all;
    }();
    EXPECT_EQ(log.Count("texts using it fall back to the default font"), int(&c - cases) + 1);
  }
  engine::Application::SetContentPath(wasContent);
  fs::remove_all(content);
}

}  // namespace
