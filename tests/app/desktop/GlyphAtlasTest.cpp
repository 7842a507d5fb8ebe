#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/desktop/GlyphAtlas.h"
#include "app/desktop/DesktopFixture.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What a font opened on its own at one size says, to hold the atlas's shared
// fonts against.
struct Reference {
  int height = 0, ascent = 0, lineSkip = 0;
  int glyphW = 0, glyphH = 0, advance = 0;
  int kerning = 0;
};

Reference Measure(int size, int style) {
  Reference r;
  TTF_Font* f = TTF_OpenFont(kDefaultFont, size);
  if (!f) return r;
  TTF_SetFontStyle(f, style);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  r.height = TTF_FontHeight(f);
  r.ascent = TTF_FontAscent(f);
  r.lineSkip = TTF_FontLineSkip(f);
  if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, U'W', SDL_Color{255, 255, 255, 255})) {
    r.glyphW = s->w;
    r.glyphH = s->h;
    SDL_FreeSurface(s);
  }
  int minx, maxx, miny, maxy;
  TTF_GlyphMetrics32(f, U'W', &minx, &maxx, &miny, &maxy, &r.advance);
  r.kerning = TTF_GetFontKerningSizeGlyphs32(f, U'A', U'V');
  TTF_CloseFont(f);
  return r;
}

// Faces of one file at several sizes share one open font; used in turns,
// each still measures, draws and kerns at its own size.
TEST_F(DesktopTest, FacesSharingAFontKeepTheirOwnSizes) {
  app::GlyphAtlas atlas;
  struct Case {
    int size;
    engine::FontStyle style;
    int ttfStyle;
  };
  const Case cases[] = {{18, engine::FontStyle::Normal, 0},
                        {64, engine::FontStyle::Normal, 0},
                        {40, engine::FontStyle::Italic, TTF_STYLE_ITALIC},
                        {18, engine::FontStyle::Italic, TTF_STYLE_ITALIC}};
  // Every face is asked for before any glyph, so the shared font ends on
  // the last size set and each glyph below needs its own size put back.
  std::vector<const app::GlyphAtlas::Face*> faces;
  for (const Case& c : cases) faces.push_back(atlas.FaceFor("", c.style, c.size));
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE("size " + std::to_string(cases[i].size) + " style " + std::to_string(cases[i].ttfStyle));
      const app::GlyphAtlas::Face* face = faces[i];
      ASSERT_NE(face, nullptr);
      const Reference want = Measure(cases[i].size, cases[i].ttfStyle);
      ASSERT_GT(want.height, 0) << "the default font opens";
      EXPECT_EQ(face->height, want.height);
      EXPECT_EQ(face->ascent, want.ascent);
      EXPECT_EQ(face->lineSkip, want.lineSkip);
      const app::GlyphAtlas::Glyph* g = atlas.GlyphFor(*face, U'W');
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

}  // namespace
