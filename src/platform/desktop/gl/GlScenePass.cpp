#include "platform/desktop/gl/GlScenePass.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/gl/GlShaders.h"
#include "platform/desktop/gl/ViewVolume.h"

namespace platform::desktop {
namespace {

constexpr int kParticleFloats = 8;  // position, size, colour
constexpr int64_t kTrianglesPerFlush = 1000;
constexpr float kScreenPerFlush = 0.25f;
// The sky grid: columns and rows of cells over the screen.
constexpr int kSkyColumns = 4, kSkyRows = 16;

void SetMatrix(GlProgram& p, const char* name, const engine::Matrix4x4& m) {
  glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, m.m);
}

// The sky darkens a little below the horizon and is one colour from this
// far down (the sky's vertex shader says the same).
constexpr float kFlatBelow = -0.25f;
constexpr float kBelowHorizon = 0.92f;

// The horizon takes the fog colour so distant things melt into the sky.
engine::Color SkyHorizon(const engine::RenderScene& scene) {
  return scene.fog.enabled ? scene.fog.color : engine::Color::Lerp(scene.sky, engine::Color::white(), 0.45f);
}

}  // namespace

GlScenePass::GlScenePass() {
  using shaders::Source, shaders::Stage;
  auto build = [](GlProgram& p, const char* label, const char* vs, const char* fs) {
    return p.Build(label, Source(Stage::Vertex, vs).c_str(), Source(Stage::Fragment, fs).c_str());
  };
  bool ok = build(meshProgram_, "mesh", shaders::kMeshVs, shaders::kMeshFs);
  ok = build(skyProgram_, "sky", shaders::kSkyVs, shaders::kSkyFs) && ok;
  ok = build(particleProgram_, "particles", shaders::kParticleVs, shaders::kParticleFs) && ok;
  ready_ = ok;
  GlProgram& m = meshProgram_;
  mu_ = {m.Uniform("uView"),    m.Uniform("uProj"),  m.Uniform("uCameraPos"), m.Uniform("uLightDir"),
         m.Uniform("uLightColor"), m.Uniform("uAmbient"), m.Uniform("uUnlit"), m.Uniform("uFogMode"),
         m.Uniform("uFogParams"), m.Uniform("uFogColor")};

  std::vector<float> grid;
  for (int y = 0; y <= kSkyRows; ++y)
    for (int x = 0; x <= kSkyColumns; ++x)
      grid.insert(grid.end(), {-1.f + 2.f * float(x) / kSkyColumns, -1.f + 2.f * float(y) / kSkyRows});
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glGenBuffers(1, &skyEbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);

  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
}

GlScenePass::~GlScenePass() {
  for (GLuint vbo : instanceVbos_) glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &skyVbo_);
  glDeleteBuffers(1, &skyEbo_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &quadVao_);
}

void GlScenePass::Prepare(const engine::RenderScene& scene, int width, int height) {
  ++frame_;
  drawCalls_ = 0;
  triangles_ = 0;
  culled_ = 0;
  screenPixels_ = float(width) * float(height);
  prepared_ = ready_;
  if (!ready_) return;
  const size_t n = scene.cameras.size();
  if (batchers_.size() < n) batchers_.resize(n);
  while (instanceVbos_.size() < n) {
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    instanceVbos_.push_back(vbo);
  }
  for (size_t i = 0; i < n; ++i) {
    DrawBatcher& b = batchers_[i];
    b.Build(scene, scene.cameras[i], height, meshes_, frame_);
    culled_ += b.culled();
    const std::vector<float>& data = b.instanceData();
    if (data.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbos_[i]);
    // Orphaning the buffer lets the driver keep drawing last frame's data meanwhile.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(float)), data.data());
  }
}

void GlScenePass::Draw(const engine::RenderScene& scene, int width, int height) {
  if (!prepared_) Prepare(scene, width, height);
  width_ = width;
  height_ = height;
  prepared_ = false;
  glViewport(0, 0, width, height);
  // The first camera's own clear (or the sky) covers the whole screen; only
  // without one is there anything left over from the last frame to wipe.
  const bool covered = !scene.cameras.empty() && (scene.cameras.front().clearFlags == engine::CameraClearFlags::Skybox ||
                                                  scene.cameras.front().clearFlags == engine::CameraClearFlags::SolidColor);
  if (!covered || !ready_) {
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (!ready_) return;
  for (size_t i = 0; i < scene.cameras.size(); ++i) DrawCamera(scene, scene.cameras[i], i);
  if (frame_ % 120 == 0) meshes_.EvictUnused(frame_);
}

void GlScenePass::SetSceneUniforms(const engine::RenderScene& scene, const engine::CameraView& cam) {
  meshProgram_.Use();
  glUniformMatrix4fv(mu_.view, 1, GL_FALSE, cam.view.m);
  glUniformMatrix4fv(mu_.proj, 1, GL_FALSE, cam.projection.m);
  glUniform3f(mu_.cameraPos, cam.position.x, cam.position.y, cam.position.z);
  engine::Vector3 dir{0.3f, -1.f, 0.4f};
  engine::Color lc{0, 0, 0, 1};
  for (const auto& l : scene.lights)
    if (l.type == engine::LightType::Directional) {
      dir = l.direction;
      lc = l.color * l.intensity;
      break;
    }
  dir = dir.normalized();
  glUniform3f(mu_.lightDir, dir.x, dir.y, dir.z);
  glUniform3f(mu_.lightColor, lc.r, lc.g, lc.b);
  glUniform3f(mu_.ambient, scene.ambient.r, scene.ambient.g, scene.ambient.b);
  glUniform3f(mu_.fogParams, scene.fog.start, scene.fog.end, scene.fog.density);
  glUniform3f(mu_.fogColor, scene.fog.color.r, scene.fog.color.g, scene.fog.color.b);
  fogMode_ = 0;
  if (scene.fog.enabled) {
    switch (scene.fog.mode) {
      case engine::FogMode::Linear: fogMode_ = 1; break;
      case engine::FogMode::Exponential: fogMode_ = 2; break;
      case engine::FogMode::ExponentialSquared: fogMode_ = 3; break;
    }
  }
}

void GlScenePass::DrawCamera(const engine::RenderScene& scene, const engine::CameraView& cam, size_t index) {
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case engine::CameraClearFlags::Skybox: {
      // Well below the horizon the sky is one colour: the clear gives it,
      // and the sky's grid is drawn only where its colour changes.
      const engine::Color below = SkyHorizon(scene) * kBelowHorizon;
      glClearColor(below.r, below.g, below.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case engine::CameraClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case engine::CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case engine::CameraClearFlags::Nothing:
      break;
  }

  // The rasterisers clear while the draws are sent.
  glFlush();
  const DrawBatcher& batch = batchers_[index];
  instanceVbo_ = instanceVbos_[index];

  SetSceneUniforms(scene, cam);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Front faces wind clockwise in the engine's left-handed space, and the
  // projection keeps that winding on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  DrawCalls(batch.opaque());
  if (cam.clearFlags == engine::CameraClearFlags::Skybox) DrawSky(scene, cam);

  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  meshProgram_.Use();
  DrawCalls(batch.blended());
  DrawParticles(scene, cam);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

void GlScenePass::DrawSky(const engine::RenderScene& scene, const engine::CameraView& cam) {
  // How far up each grid point looks, as the sky's vertex shader works it
  // out; cells that lie wholly where the sky has the clear's colour are left out.
  float up[kSkyRows + 1][kSkyColumns + 1];
  const float px = cam.projection.at(0, 0), py = cam.projection.at(1, 1);
  for (int y = 0; y <= kSkyRows; ++y)
    for (int x = 0; x <= kSkyColumns; ++x) {
      const engine::Vector3 v{(-1.f + 2.f * float(x) / kSkyColumns) / px, (-1.f + 2.f * float(y) / kSkyRows) / py, 1.f};
      const float dy = cam.view.at(0, 1) * v.x + cam.view.at(1, 1) * v.y + cam.view.at(2, 1) * v.z;
      up[y][x] = dy / std::max(v.magnitude(), 1e-6f);
    }
  // Cells wholly hidden by the large boxes and grounds in front, taken
  // together, are left out too, with a pixel to spare all round.
  cover_.Build(scene, cam, width_, height_);
  skyCells_.clear();
  for (int y = 0; y < kSkyRows; ++y)
    for (int x = 0; x < kSkyColumns; ++x) {
      if (std::max({up[y][x], up[y][x + 1], up[y + 1][x], up[y + 1][x + 1]}) <= kFlatBelow) continue;
      // The cell's pixels, rounded outwards.
      const int px0 = width_ * x / kSkyColumns, px1 = (width_ * (x + 1) + kSkyColumns - 1) / kSkyColumns;
      const int py0 = height_ * y / kSkyRows, py1 = (height_ * (y + 1) + kSkyRows - 1) / kSkyRows;
      if (cover_.Hides(px0 - 1, py0 - 1, px1 + 1, py1 + 1)) continue;
      const auto at = [](int cx, int cy) { return GLushort(cy * (kSkyColumns + 1) + cx); };
      skyCells_.insert(skyCells_.end(), {at(x, y), at(x, y + 1), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x + 1, y)});
    }
  if (skyCells_.empty()) return;

  skyProgram_.Use();
  SetMatrix(skyProgram_, "uView", cam.view);
  SetMatrix(skyProgram_, "uProj", cam.projection);
  const engine::Color sky = scene.sky;
  const engine::Color horizon = SkyHorizon(scene);
  glUniform3f(skyProgram_.Uniform("uSky"), sky.r, sky.g, sky.b);
  glUniform3f(skyProgram_.Uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(skyCells_.size() * sizeof(GLushort)), skyCells_.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, GLsizei(skyCells_.size()), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void GlScenePass::DrawCalls(const std::vector<DrawBatcher::Call>& calls) {
  const GLsizei stride = DrawBatcher::kInstanceFloats * sizeof(float);
  int64_t sinceFlush = 0;
  float sincePixels = 0;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  int unlit = -1, fog = -1;
  for (const DrawBatcher::Call& c : calls) {
    if (c.blend == DrawBatcher::Blend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (unlit != int(c.unlit)) glUniform1i(mu_.unlit, unlit = int(c.unlit));
    const int f = c.fogless ? 0 : fogMode_;
    if (fog != f) glUniform1i(mu_.fogMode, fog = f);
    glBindVertexArray(c.gpu->vao);
    for (GLuint a = 0; a < 6; ++a)
      glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>((c.firstInstance * DrawBatcher::kInstanceFloats + a * 4) * sizeof(float)));
    if (c.ranges.empty()) {
      glDrawElementsInstanced(GL_TRIANGLES, c.gpu->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(c.instances));
      ++drawCalls_;
      triangles_ += int64_t(c.gpu->indexCount / 3) * int64_t(c.instances);
    } else {
      for (const DrawBatcher::Range& r : c.ranges) {
        glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(r.first) * sizeof(GLuint)), GLsizei(c.instances));
        ++drawCalls_;
        triangles_ += int64_t(r.count / 3) * int64_t(c.instances);
      }
    }
    // Software GL rasterises only what was flushed: handing over the frame
    // in parts keeps the rasterisers busy while the rest is still being
    // sent. A part ends after enough triangles or enough screen to fill.
    sinceFlush += int64_t(c.gpu->indexCount / 3) * int64_t(c.instances);
    sincePixels += c.pixels;
    if (sinceFlush >= kTrianglesPerFlush || sincePixels >= kScreenPerFlush * screenPixels_) {
      sincePixels = 0;
      glFlush();
      sinceFlush = 0;
    }
  }
  glBindVertexArray(0);
}

void GlScenePass::DrawParticles(const engine::RenderScene& scene, const engine::CameraView& cam) {
  for (bool additive : {false, true}) {
    particleData_.clear();
    for (const auto& batch : scene.particles) {
      if (batch.additive != additive || !LayerVisible(batch.layer, cam.cullingMask)) continue;
      for (const auto& p : batch.particles)
        particleData_.insert(particleData_.end(),
                             {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b,
                              p.color.a});
    }
    if (particleData_.empty()) continue;
    particleProgram_.Use();
    SetMatrix(particleProgram_, "uView", cam.view);
    SetMatrix(particleProgram_, "uProj", cam.projection);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(quadVao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(particleData_.size() / kParticleFloats));
    ++drawCalls_;
    glBindVertexArray(0);
  }
}

}  // namespace platform::desktop
