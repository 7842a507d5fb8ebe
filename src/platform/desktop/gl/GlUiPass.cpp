#include "platform/desktop/gl/GlUiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/desktop/gl/GlShaders.h"
#include "platform/desktop/text/TextLayout.h"

namespace platform::desktop {
namespace {

using engine::FillMethod;
using engine::ImageType;
using engine::TextAnchor;
using engine::UiDrawItem;

// Centre, start direction and sweep of a radial fill in the rectangle's
// 0..1 space, for the origins the Image documents.
void RadialFill(const UiDrawItem& item, float* f0, float* f1) {
  const float pi = 3.14159265f;
  float cx = 0.5f, cy = 0.5f, ix = 0, iy = 1, half = pi;
  const int o = ((item.fillOrigin % 4) + 4) % 4;
  if (item.fillMethod == FillMethod::Radial360) {
    const float dirs[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};  // towards the centre from each origin
    ix = dirs[o][0];
    iy = dirs[o][1];
  } else if (item.fillMethod == FillMethod::Radial180) {
    const float at[4][4] = {{0.5f, 0, 0, 1}, {1, 0.5f, -1, 0}, {0.5f, 1, 0, -1}, {0, 0.5f, 1, 0}};
    cx = at[o][0];
    cy = at[o][1];
    ix = at[o][2];
    iy = at[o][3];
    half = pi / 2;
  } else {
    const float s = 0.70710678f;
    const float at[4][4] = {{0, 0, s, s}, {0, 1, s, -s}, {1, 1, -s, -s}, {1, 0, -s, s}};
    cx = at[o][0];
    cy = at[o][1];
    ix = at[o][2];
    iy = at[o][3];
    half = pi / 4;
  }
  // Clockwise fills start half a sweep anticlockwise of the inward direction.
  const float turn = item.fillClockwise ? half : -half;
  const float sx = ix * std::cos(turn) - iy * std::sin(turn);
  const float sy = ix * std::sin(turn) + iy * std::cos(turn);
  f0[0] = cx;
  f0[1] = cy;
  f0[2] = sx;
  f0[3] = sy;
  f1[0] = half * 2;
  f1[1] = item.fillAmount;
  f1[2] = item.fillClockwise ? 1.f : -1.f;
  f1[3] = 3;
}


}  // namespace

GlProgram* GlUiPass::Program(int variant) {
  if (failed_[variant]) return nullptr;
  if (!built_[variant]) {
    const int v = variant;
    const std::string defines = std::string("#define TEXTURED ") + ((v & kTextured) ? "1" : "0") +
                                "\n#define ROUNDED " + ((v & kRounded) ? "1" : "0") + "\n#define FILLED " +
                                ((v & kFilled) ? "1" : "0") + "\n";
    using shaders::Source, shaders::Stage;
    built_[v] = programs_[v].Build("ui " + std::to_string(v), Source(Stage::Vertex, shaders::kUiVs).c_str(),
                                   Source(Stage::Fragment, shaders::kUiFs, defines).c_str());
    failed_[v] = !built_[v];
    if (failed_[v]) return nullptr;
  }
  return &programs_[variant];
}

GlUiPass::GlUiPass() {
  // A driver that cannot build text's program is found at start; one that
  // fails another loses only what that program draws, with a warning.
  ready_ = Program(kTextured) != nullptr;
  for (int v : {0, kRounded | kFilled, kTextured | kRounded | kFilled}) Program(v);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  struct Attr {
    GLint size;
    size_t offset;
  };
  const Attr attrs[] = {{2, offsetof(Vertex, x)},  {2, offsetof(Vertex, u)},     {4, offsetof(Vertex, r)},
                        {2, offsetof(Vertex, lx)}, {3, offsetof(Vertex, w)},     {4, offsetof(Vertex, fill0)},
                        {4, offsetof(Vertex, fill1)}};
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(attrs[i].offset));
  }
  glBindVertexArray(0);
  atlas_.beforeReset = [this] { Flush(); };
}

GlUiPass::~GlUiPass() {
  atlas_.beforeReset = nullptr;
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void GlUiPass::Use(int variant, GLuint texture) {
  variant = Shared(variant);
  // Untextured variants draw with whatever texture is bound.
  if (!(variant & kTextured)) texture = current_;
  if (texture == current_ && variant == variant_) return;
  Flush();
  current_ = texture;
  variant_ = variant;
}

void GlUiPass::Flush() {
  if (verts_.empty() || !ready_) {
    verts_.clear();
    return;
  }
  GlProgram* built = Program(variant_);
  if (!built) {
    verts_.clear();
    return;
  }
  GlProgram& program = *built;
  program.Use();
  glUniform2f(program.Uniform("uScreen"), float(width_), float(height_));
  if (variant_ & kTextured) {
    glUniform1i(program.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, current_);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts_.size()));
  glBindVertexArray(0);
  ++drawCalls_;
  verts_.clear();
}

void GlUiPass::Draw(const engine::UiDrawList& list, const std::unordered_set<uint64_t>& rounded, int width,
                    int height) {
  drawCalls_ = 0;
  width_ = width;
  height_ = height;
  textures_.DropUnused();
  if (!ready_ || list.items.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  current_ = atlas_.texture();
  variant_ = kTextured;
  for (const UiDrawItem& item : list.items) {
    if (item.kind == UiDrawItem::Kind::Text) EmitText(item);
    else EmitImage(item, rounded.count(item.objectId) > 0);
  }
  Flush();
  glDisable(GL_BLEND);
}

void GlUiPass::EmitRegion(const UiDrawItem& item, const Region& r, float radius, const float* fill0,
                          const float* fill1) {
  const auto& c = item.corners;  // bottom-left, top-left, top-right, bottom-right
  auto at = [&](float lx, float ly) {
    return engine::Vector2{c[0].x + (c[3].x - c[0].x) * lx + (c[1].x - c[0].x) * ly,
                           c[0].y + (c[3].y - c[0].y) * lx + (c[1].y - c[0].y) * ly};
  };
  const float w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
  const float h = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
  auto vert = [&](float lx, float ly, float u, float v) {
    engine::Vector2 p = at(lx, ly);
    Vertex out{p.x, p.y, u, v, item.color.r, item.color.g, item.color.b, item.color.a, lx, ly, w, h, radius,
               {fill0[0], fill0[1], fill0[2], fill0[3]}, {fill1[0], fill1[1], fill1[2], fill1[3]}};
    verts_.push_back(out);
  };
  vert(r.lx0, r.ly0, r.u0, r.v0);
  vert(r.lx0, r.ly1, r.u0, r.v1);
  vert(r.lx1, r.ly1, r.u1, r.v1);
  vert(r.lx0, r.ly0, r.u0, r.v0);
  vert(r.lx1, r.ly1, r.u1, r.v1);
  vert(r.lx1, r.ly0, r.u1, r.v0);
}

void GlUiPass::EmitImage(const UiDrawItem& item, bool rounded) {
  const GlTexture* tex = nullptr;
  if (item.runtimeTexture) tex = textures_.Runtime(item.runtimeTexture);
  else if (!item.texture.empty()) tex = textures_.File(item.texture);

  float u0 = atlas_.whiteU(), v0 = atlas_.whiteV(), u1 = u0, v1 = v0;
  float texW = 0, texH = 0;
  if (tex) {
    engine::Rect tr = item.textureRect;
    if (tr.width <= 0 || tr.height <= 0) tr = {0, 0, float(tex->width), float(tex->height)};
    u0 = tr.x / float(tex->width);
    v0 = tr.y / float(tex->height);
    u1 = tr.xMax() / float(tex->width);
    v1 = tr.yMax() / float(tex->height);
    texW = tr.width;
    texH = tr.height;
  }

  float none[4] = {0, 0, 0, 0};
  float fill0[4] = {0, 0, 0, 0}, fill1[4] = {0, 0, 0, 0};
  if (item.imageType == ImageType::Filled) {
    if (item.fillAmount <= 0.f) return;
    if (item.fillMethod == FillMethod::Horizontal || item.fillMethod == FillMethod::Vertical) {
      fill1[1] = item.fillAmount;
      fill1[2] = item.fillOrigin == 1 ? 1.f : 0.f;
      fill1[3] = item.fillMethod == FillMethod::Horizontal ? 1.f : 2.f;
    } else {
      RadialFill(item, fill0, fill1);
    }
  }

  Region whole{0, 0, 1, 1, u0, v0, u1, v1};
  if (item.preserveAspect && texW > 0 && texH > 0 && item.rect.width > 0 && item.rect.height > 0) {
    const float want = texW / texH, have = item.rect.width / item.rect.height;
    if (have > want) {
      const float k = want / have;
      whole.lx0 = 0.5f - k / 2;
      whole.lx1 = 0.5f + k / 2;
    } else {
      const float k = have / want;
      whole.ly0 = 0.5f - k / 2;
      whole.ly1 = 0.5f + k / 2;
    }
  }

  const int filled = item.imageType == ImageType::Filled ? kFilled : 0;
  const engine::Vector4 b = item.border;  // left, bottom, right, top in texture pixels
  const bool sliced = item.imageType == ImageType::Sliced && tex && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0) &&
                      item.rect.width > 0 && item.rect.height > 0;
  if (!sliced) {
    float radius = 0.f;
    if (rounded && !tex) {
      const float side = std::min(item.rect.width, item.rect.height);
      radius = std::min(side * 0.3f, float(height_) * 0.035f);
    }
    Use((tex ? kTextured : 0) | (radius > 0 ? kRounded : 0) | filled, tex ? tex->id : 0);
    EmitRegion(item, whole, radius, item.imageType == ImageType::Filled ? fill0 : none,
               item.imageType == ImageType::Filled ? fill1 : none);
    return;
  }
  Use(kTextured | filled, tex->id);
  // Nine parts: the corners keep their size, the edges and middle stretch.
  const float du = (u1 - u0) / texW, dv = (v1 - v0) / texH;
  const float shrink = std::min({1.f, item.rect.width / std::max(b.x + b.z, 1.f), item.rect.height / std::max(b.y + b.w, 1.f)});
  const float lx[4] = {0, b.x * shrink / item.rect.width, 1 - b.z * shrink / item.rect.width, 1};
  const float ly[4] = {0, b.y * shrink / item.rect.height, 1 - b.w * shrink / item.rect.height, 1};
  const float us[4] = {u0, u0 + b.x * du, u1 - b.z * du, u1};
  const float vs[4] = {v0, v0 + b.y * dv, v1 - b.w * dv, v1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (lx[i + 1] <= lx[i] || ly[j + 1] <= ly[j]) continue;
      EmitRegion(item, {lx[i], ly[j], lx[i + 1], ly[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]}, 0.f, fill0, fill1);
    }
}

void GlUiPass::EmitText(const UiDrawItem& item) {
  const GlyphAtlas::Face* face = atlas_.FaceFor(item.fontFile, item.fontStyle, int(std::lround(item.fontSize)));
  if (!face) return;
  Use(kTextured, atlas_.texture());

  auto measure = [&](const std::u32string& s) {
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (const auto* g = atlas_.GlyphFor(*face, s[i])) w += float(g->advance);
      if (i + 1 < s.size()) w += float(atlas_.Kerning(*face, s[i], s[i + 1]));
    }
    return w;
  };

  const std::vector<TextLine> lines = BreakTextLines(DecodeUtf8(item.text), item.rect.width, measure);
  const float lineHeight = float(face->lineSkip) * item.lineSpacing;
  const float blockHeight = float(lines.size() - 1) * lineHeight + float(face->height);
  const TextPlacement placed = PlaceTextLines(lines, item, blockHeight);
  float top = placed.top;

  float none[4] = {0, 0, 0, 0};
  for (size_t n = 0; n < lines.size(); ++n) {
    const TextLine& line = lines[n];
    float x = placed.lineX[n];
    const float lineTop = std::round(top);
    for (size_t i = 0; i < line.text.size(); ++i) {
      const GlyphAtlas::Glyph* g = atlas_.GlyphFor(*face, line.text[i]);
      if (!g) continue;
      if (g->width > 0) {
        // Ink that rises above the line box (an accent over a capital) sits above its top.
        const float x0 = x, x1 = x + float(g->width), y1 = lineTop + float(g->above), y0 = y1 - float(g->height);
        const engine::Color& c = item.color;
        auto vert = [&](float px, float py, float u, float v) {
          verts_.push_back({px, py, u, v, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, {none[0], none[1], none[2], none[3]},
                            {none[0], none[1], none[2], none[3]}});
        };
        vert(x0, y0, g->u0, g->v0);
        vert(x0, y1, g->u0, g->v1);
        vert(x1, y1, g->u1, g->v1);
        vert(x0, y0, g->u0, g->v0);
        vert(x1, y1, g->u1, g->v1);
        vert(x1, y0, g->u1, g->v0);
      }
      x += float(g->advance);
      if (i + 1 < line.text.size()) x += float(atlas_.Kerning(*face, line.text[i], line.text[i + 1]));
    }
    top -= lineHeight;
  }
}

}  // namespace platform::desktop
