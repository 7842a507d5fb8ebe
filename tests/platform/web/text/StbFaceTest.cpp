#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/desktop/text/OutlineFont.h"
#include "support/ScratchFolder.h"

// The page's font reader: the shared line layout over stb_truetype's glyphs,
// built natively so the sanitizers read along.
namespace {

using platform::desktop::OutlineFont;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class StbFaceTest : public ScratchFolderTest {
 protected:
  StbFaceTest() : ScratchFolderTest("tramline-stb-face") {}

  static std::string FontBytes() {
    std::stringstream bytes;
    bytes << std::ifstream(kFont, std::ios::binary).rdbuf();
    return bytes.str();
  }
  std::string Write(const std::string& bytes) {
    const std::string path = (root / "Cut.ttf").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }
};

TEST_F(StbFaceTest, AFontCutShortIsRefusedAndTheWholeOneDraws) {
  const std::string whole = FontBytes();
  ASSERT_GT(whole.size(), 100000u);
  struct Case {
    size_t bytes;
    const char* error;
  } cases[] = {
      {0, "not a font file"},
      {11, "not a font file"},
      {16, "a damaged font file"},   // the header, no table directory
      {200, "a damaged font file"},  // the directory, not the tables
      {whole.size() / 2, "a damaged font file"},
      {whole.size() - 1, "a damaged font file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(OutlineFont::Open(Write(whole.substr(0, c.bytes)), 20, false, false, error), nullptr) << c.bytes;
    EXPECT_EQ(error, c.error) << c.bytes << " bytes";
  }
  std::string error;
  auto font = OutlineFont::Open(Write(whole), 20, false, false, error);
  ASSERT_NE(font, nullptr) << error;
  OutlineFont::Picture picture;
  ASSERT_TRUE(font->Draw(U"Ab", picture));
  EXPECT_GT(picture.width, 0);
  EXPECT_GE(picture.height, font->height());
}

// The rightmost column with ink in it, from the picture's left edge.
int InkRight(const OutlineFont::Picture& p) {
  int right = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.coverage[size_t(y) * size_t(p.width) + size_t(x)] != 0) right = std::max(right, x);
  return right;
}

TEST_F(StbFaceTest, ASynthesisedBoldOrItalicKeepsAllItsInk) {
  std::string error;
  auto plain = OutlineFont::Open(kFont, 40, false, false, error);
  auto bold = OutlineFont::Open(kFont, 40, true, false, error);
  auto italic = OutlineFont::Open(kFont, 40, false, true, error);
  ASSERT_TRUE(plain && bold && italic) << error;
  // "W" ends in ink past its pen, so what a style adds shows at the right.
  OutlineFont::Picture p, b, i;
  ASSERT_TRUE(plain->Draw(U"AW", p) && bold->Draw(U"AW", b) && italic->Draw(U"AW", i));
  ASSERT_GT(InkRight(p), 0);
  // A bold is smeared 40 / 10 pixels right, none of it cut off.
  EXPECT_EQ(InkRight(b), InkRight(p) + 40 / 10);
  EXPECT_EQ(b.width, InkRight(b) + 1);
  // An italic leans its tops right, into columns the plain never reaches.
  EXPECT_GT(InkRight(i), InkRight(p));
  EXPECT_EQ(i.width, italic->WidthOf(U"AW"));
  EXPECT_EQ(b.height, p.height);
}

}  // namespace
