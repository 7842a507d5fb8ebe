#pragma once
#include "platform/desktop/gl/GlApi.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/desktop/gl/GlProgram.h"
#include "platform/desktop/text/GlyphAtlas.h"
#include "platform/desktop/gl/TextureCache.h"
#include "platform/engine/ui/UiDrawList.h"

namespace platform::desktop {

// Draws the UI draw list over the 3D view: images (flat, textured, sliced,
// filled horizontally, vertically or radially), texts from the glyph atlas
// (any number of fonts and sizes share it), and rounded corners on buttons.
// Each item is drawn by the cheapest shader variant that can draw it (plain
// fills sample no texture); consecutive items with the same variant and
// texture go out in one draw call.
class GlUiPass {
 public:
  GlUiPass();
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;

  bool ready() const { return ready_; }
  // `rounded` holds the instance ids of objects whose untextured images get
  // rounded corners (the controls).
  void Draw(const engine::UiDrawList& list, const std::unordered_set<uint64_t>& rounded, int width, int height);
  int drawCalls() const { return drawCalls_; }
  const GlyphAtlas& atlas() const { return atlas_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float lx, ly;           // place within the item's rectangle, 0..1
    float w, h, radius;     // rectangle size and corner radius in pixels
    float fill0[4];         // radial centre and start direction
    float fill1[4];         // sweep, amount, direction or origin, method
  };
  struct Region {
    float lx0, ly0, lx1, ly1;  // part of the rectangle, 0..1
    float u0, v0, u1, v1;
  };

  // Shader variants: bits of what the fragment shader does.
  static constexpr int kTextured = 1, kRounded = 2, kFilled = 4, kVariants = 8;

  // Rounding and filling share one program per texturing: a radius of 0
  // rounds nothing and a fill of method 0 cuts nothing. The four programs
  // left are built at start, so no screen compiles one mid-game (compiling
  // brings the compiler's built-ins back, several megabytes, and every
  // program costs the software GL about a megabyte).
  static int Shared(int variant) { return (variant & (kRounded | kFilled)) ? variant | kRounded | kFilled : variant; }
  // Null when the variant's program does not build.
  GlProgram* Program(int variant);
  void Use(int variant, GLuint texture);
  void Flush();
  void EmitImage(const engine::UiDrawItem& item, bool rounded);
  void EmitText(const engine::UiDrawItem& item);
  void EmitRegion(const engine::UiDrawItem& item, const Region& r, float radius, const float* fill0,
                  const float* fill1);

  GlProgram programs_[kVariants];
  bool built_[kVariants] = {};
  bool failed_[kVariants] = {};
  bool ready_ = false;
  int variant_ = kTextured;
  GLuint vao_ = 0, vbo_ = 0;
  GlyphAtlas atlas_;
  TextureCache textures_;
  std::vector<Vertex> verts_;
  GLuint current_ = 0;
  int width_ = 0, height_ = 0;
  int drawCalls_ = 0;
};

}  // namespace platform::desktop
