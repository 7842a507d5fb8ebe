#include "app/desktop/GlScenePass.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"

namespace app {
namespace {

constexpr int kInstanceFloats = 24;  // matrix, colour, rim colour
constexpr int kParticleFloats = 8;   // position, size, colour

// Lighting and fog are worked out per vertex: low-poly meshes give every
// face its own vertices with the face normal, so this looks the same as per
// pixel and leaves the software rasteriser almost nothing to do per pixel.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iRim;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uFogMode;
uniform vec3 uFogParams;
out vec4 vColor;
out float vFogKeep;
float FogKeep(float d) {
  if (uFogMode == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) return exp(-uFogParams.z * d);
  if (uFogMode == 3) { float x = uFogParams.z * d; return exp(-x * x); }
  return 1.0;
}
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vec4 v = uView * w;
  gl_Position = uProj * v;
  vec4 albedo = aColor * iColor;
  vFogKeep = FogKeep(length(v.xyz));
  if (uUnlit != 0) {
    vColor = albedo;
    return;
  }
  vec3 toEye = normalize(uCameraPos - w.xyz);
  // Under a non-uniform scale a normal turns with the rotation but shrinks
  // along the stretched axes: R * S^-1 * n, which is M * S^-2 * n for a TRS matrix.
  mat3 r = mat3(m);
  vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
  vec3 n = normalize(r * (aNormal / max(s2, vec3(1e-8))));
  if (dot(n, toEye) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  // A touch of sky from above keeps faces in shadow from looking flat.
  vec3 light = uAmbient * (0.85 + 0.15 * n.y) + uLightColor * diffuse;
  // Sun plus a bright ambient can pass 1.5; easing the top of the range
  // keeps sunlit faces in their own colour instead of washing out to white.
  vec3 over = max(light - 0.85, 0.0);
  light = min(light, 0.85) + 0.3 * over / (over + 0.3);
  vec3 rgb = albedo.rgb * light;
  if (iRim.a > 0.0) {
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    rgb += iRim.rgb * iRim.a * edge * edge * edge;
  }
  vColor = vec4(rgb, albedo.a);
}
)";

const char* kMeshFs = R"(#version 330 core
in vec4 vColor;
in float vFogKeep;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(uFogColor, vColor.rgb, vFogKeep), vColor.a);
}
)";

// The view ray is linear across the screen before it is normalised, so the
// vertices carry it and each pixel only normalises.
const char* kSkyVs = R"(#version 330 core
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vDir = transpose(mat3(uView)) * vec3(p.x / uProj[0][0], p.y / uProj[1][1], 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec3 vDir;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  float up = vDir.y * inversesqrt(dot(vDir, vDir));
  float t = clamp(up, 0.0, 1.0);
  t = 1.0 - (1.0 - t) * (1.0 - t);
  vec3 rgb = mix(uHorizon, uSky, t) * (1.0 - 0.08 * clamp(-up * 4.0, 0.0, 1.0));
  fragColor = vec4(rgb, 1.0);
}
)";

const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 center = uView * vec4(iPosSize.xyz, 1.0);
  // Camera space is screen-aligned, so spreading the corner there faces the camera.
  vec4 v = center + vec4(aCorner * iPosSize.w, 0.0, 0.0);
  vCorner = aCorner * 2.0;
  vColor = iColor;
  gl_Position = uProj * v;
}
)";

const char* kParticleFs = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = dot(vCorner, vCorner);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r) * (1.0 - r));
}
)";

void SetMatrix(GlProgram& p, const char* name, const engine::Matrix4x4& m) {
  glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, m.m);
}

bool LayerVisible(int layer, int mask) { return layer < 0 || layer > 31 || (mask & (1 << layer)) != 0; }

float ViewDepth(const engine::CameraView& cam, const engine::Matrix4x4& world) {
  engine::Vector3 p{world.at(0, 3), world.at(1, 3), world.at(2, 3)};
  return cam.view.MultiplyPoint(p).z;
}

}  // namespace

size_t GlScenePass::BatchKeyHash::operator()(const BatchKey& k) const {
  return std::hash<const void*>()(k.mesh) ^ (size_t(k.blend) << 1) ^ (size_t(k.unlit) << 3) ^
         (size_t(k.fogless) << 4);
}

GlScenePass::GlScenePass() {
  bool ok = meshProgram_.Build("mesh", kMeshVs, kMeshFs);
  ok = skyProgram_.Build("sky", kSkyVs, kSkyFs) && ok;
  ok = particleProgram_.Build("particles", kParticleVs, kParticleFs) && ok;
  ready_ = ok;
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &emptyVao_);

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

const std::shared_ptr<const engine::Mesh>* GlScenePass::DistantVersion(const engine::Mesh* mesh) {
  if (distant_.empty()) {
    distant_[engine::Mesh::GetPrimitive("Sphere").get()] = engine::Mesh::CreateSphere(0.5f, 7, 5);
    distant_[engine::Mesh::GetPrimitive("Capsule").get()] = engine::Mesh::CreateCapsule(0.5f, 2.f, 7, 1);
    distant_[engine::Mesh::GetPrimitive("Cylinder").get()] = engine::Mesh::CreateCylinder(0.5f, 2.f, 7);
    distant_[engine::Mesh::GetPrimitive("Cone").get()] = engine::Mesh::CreateCone(0.5f, 1.f, 7);
  }
  auto it = distant_.find(mesh);
  return it == distant_.end() ? nullptr : &it->second;
}

GlScenePass::~GlScenePass() {
  for (auto& [_, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteVertexArrays(1, &emptyVao_);
}

GlScenePass::GpuMesh* GlScenePass::Upload(const std::shared_ptr<const engine::Mesh>& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  // A new mesh at the address of a dead one must not reuse its buffers' contents.
  bool same = !g.source.expired() && g.source.lock() == mesh && g.version == mesh->version();
  g.lastFrame = frame_;
  if (same) return g.indexCount > 0 ? &g : nullptr;

  g.source = mesh;
  g.version = mesh->version();
  g.indexCount = 0;
  std::string why;
  if (!mesh->IsValid(&why)) {
    engine::Debug::LogWarning("Renderer: mesh \"" + mesh->name + "\" is not drawn: " + why);
    return nullptr;
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  const size_t n = mesh->vertices.size();
  // Meshes that come without normals get smooth ones averaged from their faces.
  std::vector<engine::Vector3> made;
  if (mesh->normals.size() != n) {
    made.assign(n, engine::Vector3{});
    for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
      const size_t a = size_t(mesh->triangles[t]), b = size_t(mesh->triangles[t + 1]),
                   c = size_t(mesh->triangles[t + 2]);
      const engine::Vector3 face = engine::Vector3::Cross(mesh->vertices[b] - mesh->vertices[a],
                                                          mesh->vertices[c] - mesh->vertices[a]);
      for (size_t k : {a, b, c}) made[k] = made[k] + face;
    }
    for (auto& v : made) v = v.normalized();
  }
  const std::vector<engine::Vector3>& normals = made.empty() ? mesh->normals : made;
  const bool hasColors = mesh->colors.size() == n;
  std::vector<float> v;
  v.reserve(n * 10);
  for (size_t i = 0; i < n; ++i) {
    const auto& p = mesh->vertices[i];
    engine::Vector3 nn = normals[i];
    engine::Color c = hasColors ? mesh->colors[i] : engine::Color::white();
    v.insert(v.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a});
  }
  std::vector<GLuint> idx(mesh->triangles.begin(), mesh->triangles.end());
  engine::Vector3 lo = mesh->vertices.empty() ? engine::Vector3{} : mesh->vertices[0], hi = lo;
  for (const auto& p : mesh->vertices) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  g.center = (lo + hi) * 0.5f;
  g.radius = ((hi - lo) * 0.5f).magnitude();

  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
  const GLsizei stride = 10 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  for (GLuint a = 3; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.indexCount = GLsizei(idx.size());
  ++uploads_;
  return &g;
}

void GlScenePass::EvictUnused() {
  // Meshes unseen for a few seconds (a level that was left) give their buffers back.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastFrame > 300 || it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlScenePass::Draw(const engine::RenderScene& scene, int width, int height) {
  ++frame_;
  drawCalls_ = 0;
  culled_ = 0;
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
  for (const auto& cam : scene.cameras) DrawCamera(scene, cam, width, height);
  if (frame_ % 120 == 0) EvictUnused();
}

void GlScenePass::SetSceneUniforms(const engine::RenderScene& scene, const engine::CameraView& cam) {
  meshProgram_.Use();
  SetMatrix(meshProgram_, "uView", cam.view);
  SetMatrix(meshProgram_, "uProj", cam.projection);
  glUniform3f(meshProgram_.Uniform("uCameraPos"), cam.position.x, cam.position.y, cam.position.z);
  engine::Vector3 dir{0.3f, -1.f, 0.4f};
  engine::Color lc{0, 0, 0, 1};
  for (const auto& l : scene.lights)
    if (l.type == engine::LightType::Directional) {
      dir = l.direction;
      lc = l.color * l.intensity;
      break;
    }
  dir = dir.normalized();
  glUniform3f(meshProgram_.Uniform("uLightDir"), dir.x, dir.y, dir.z);
  glUniform3f(meshProgram_.Uniform("uLightColor"), lc.r, lc.g, lc.b);
  glUniform3f(meshProgram_.Uniform("uAmbient"), scene.ambient.r, scene.ambient.g, scene.ambient.b);
  glUniform3f(meshProgram_.Uniform("uFogParams"), scene.fog.start, scene.fog.end, scene.fog.density);
  glUniform3f(meshProgram_.Uniform("uFogColor"), scene.fog.color.r, scene.fog.color.g, scene.fog.color.b);
  fogMode_ = 0;
  if (scene.fog.enabled) {
    switch (scene.fog.mode) {
      case engine::FogMode::Linear: fogMode_ = 1; break;
      case engine::FogMode::Exponential: fogMode_ = 2; break;
      case engine::FogMode::ExponentialSquared: fogMode_ = 3; break;
    }
  }
}

void GlScenePass::DrawCamera(const engine::RenderScene& scene, const engine::CameraView& cam, int, int height) {
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case engine::CameraClearFlags::Skybox:
      // The sky goes in after the opaque meshes, only where they left the
      // far plane showing, so no pixel is shaded twice.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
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

  // Planes of the view volume (Gribb and Hartmann), to leave out what the
  // camera cannot see before the driver spends time on its vertices.
  const engine::Matrix4x4 vp = cam.projection * cam.view;
  float planes[6][4];
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 ? -1.f : 1.f;
    float len = 0;
    for (int c = 0; c < 4; ++c) {
      planes[i][c] = vp.at(3, c) + sign * vp.at(row, c);
      if (c < 3) len += planes[i][c] * planes[i][c];
    }
    len = std::sqrt(len);
    for (float& v : planes[i]) v /= len > 0 ? len : 1.f;
  }
  // Pixels per metre at one metre away, for the size of things on screen.
  const float pixelsPerMetre = std::fabs(cam.projection.at(1, 1)) * float(std::max(height, 1)) * 0.5f;
  float onScreen = 0;  // radius in pixels of the last mesh found visible
  auto visible = [&](const engine::MeshDraw& d, const GpuMesh& g) {
    const engine::Vector3 c = d.world.MultiplyPoint(g.center);
    float scale = 0;
    for (int col = 0; col < 3; ++col)
      scale = std::max(scale, engine::Vector3{d.world.at(0, col), d.world.at(1, col), d.world.at(2, col)}.magnitude());
    const float r = g.radius * scale;
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    const float depth = cam.view.MultiplyPoint(c).z;
    onScreen = depth > 0.01f ? r * pixelsPerMetre / depth : 1e9f;
    return true;
  };

  for (auto& [_, b] : batches_) b.draws.clear();
  for (const auto& d : scene.meshes) {
    if (!d.mesh || !LayerVisible(d.layer, cam.cullingMask)) continue;
    GpuMesh* g = Upload(d.mesh);
    if (!g) continue;
    if (!visible(d, *g)) {
      ++culled_;
      continue;
    }
    const engine::Mesh* drawn = d.mesh.get();
    // Below a few dozen pixels nobody can count a sphere's segments.
    if (onScreen < 24.f)
      if (const auto* far = DistantVersion(drawn))
        if (GpuMesh* fg = Upload(*far)) {
          g = fg;
          drawn = far->get();
        }
    const std::string& shader = d.look.shader;
    BatchKey key{drawn, Blend::Opaque, shader == "Unlit" || shader == "Sky" || shader == "Additive",
                 shader == "Sky"};
    if (shader == "Additive") key.blend = Blend::Additive;
    else if (d.look.transparent) key.blend = Blend::Alpha;
    Batch& b = batches_[key];
    if (b.draws.empty()) {
      b.key = key;
      b.gpu = g;
    }
    b.draws.push_back(&d);
  }
  std::vector<Batch*> opaque, blended;
  for (auto it = batches_.begin(); it != batches_.end();) {
    Batch& b = it->second;
    if (b.draws.empty()) {
      it = batches_.erase(it);
      continue;
    }
    if (b.gpu) (b.key.blend == Blend::Opaque ? opaque : blended).push_back(&b);
    ++it;
  }
  for (Batch* b : blended) {
    // Blended surfaces draw far to near so nearer glass covers what is behind it.
    std::sort(b->draws.begin(), b->draws.end(), [&](const engine::MeshDraw* x, const engine::MeshDraw* y) {
      return ViewDepth(cam, x->world) > ViewDepth(cam, y->world);
    });
    b->sortDepth = ViewDepth(cam, b->draws.front()->world);
  }
  std::sort(blended.begin(), blended.end(), [](const Batch* x, const Batch* y) { return x->sortDepth > y->sortDepth; });
  // Opaque things near to far, so the depth test throws hidden pixels away
  // before they are shaded.
  for (Batch* b : opaque) {
    std::stable_sort(b->draws.begin(), b->draws.end(), [&](const engine::MeshDraw* x, const engine::MeshDraw* y) {
      return ViewDepth(cam, x->world) < ViewDepth(cam, y->world);
    });
    b->sortDepth = ViewDepth(cam, b->draws.front()->world);
  }
  std::stable_sort(opaque.begin(), opaque.end(), [](const Batch* x, const Batch* y) { return x->sortDepth < y->sortDepth; });

  SetSceneUniforms(scene, cam);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Front faces wind clockwise in the engine's left-handed space, and the
  // projection keeps that winding on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  DrawBatches(opaque, cam);
  if (cam.clearFlags == engine::CameraClearFlags::Skybox) DrawSky(scene, cam);

  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  DrawBatches(blended, cam);
  DrawParticles(scene, cam);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

void GlScenePass::DrawSky(const engine::RenderScene& scene, const engine::CameraView& cam) {
  skyProgram_.Use();
  SetMatrix(skyProgram_, "uView", cam.view);
  SetMatrix(skyProgram_, "uProj", cam.projection);
  engine::Color sky = scene.sky;
  // The horizon takes the fog colour so distant things melt into the sky.
  engine::Color horizon = scene.fog.enabled ? scene.fog.color : engine::Color::Lerp(sky, engine::Color::white(), 0.45f);
  glUniform3f(skyProgram_.Uniform("uSky"), sky.r, sky.g, sky.b);
  glUniform3f(skyProgram_.Uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void GlScenePass::DrawBatches(std::vector<Batch*>& batches, const engine::CameraView&) {
  if (batches.empty()) return;
  size_t total = 0;
  for (Batch* b : batches) total += b->draws.size();
  instanceData_.resize(total * kInstanceFloats);
  float* out = instanceData_.data();
  for (Batch* b : batches)
    for (const engine::MeshDraw* d : b->draws) {
      std::copy(d->world.m, d->world.m + 16, out);
      const engine::Color& c = d->look.color;
      const engine::Color rim = d->look.hasRim ? d->look.rimColor : engine::Color::clear();
      float extra[8] = {c.r, c.g, c.b, c.a, rim.r, rim.g, rim.b, d->look.hasRim ? std::max(rim.a, 0.01f) : 0.f};
      std::copy(extra, extra + 8, out + 16);
      out += kInstanceFloats;
    }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Orphaning the buffer lets the driver keep drawing last frame's data meanwhile.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data());

  size_t first = 0;
  const GLsizei stride = kInstanceFloats * sizeof(float);
  for (Batch* b : batches) {
    const BatchKey& k = b->key;
    if (k.blend == Blend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(meshProgram_.Uniform("uUnlit"), k.unlit ? 1 : 0);
    glUniform1i(meshProgram_.Uniform("uFogMode"), k.fogless ? 0 : fogMode_);
    glBindVertexArray(b->gpu->vao);
    for (GLuint a = 0; a < 6; ++a)
      glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>((first * kInstanceFloats + a * 4) * sizeof(float)));
    first += b->draws.size();
    glDrawElementsInstanced(GL_TRIANGLES, b->gpu->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b->draws.size()));
    ++drawCalls_;
  }
  glBindVertexArray(0);
}

// Two passes, ordinary blending first and additive second, so glowing particles brighten the
// others instead of being covered by them. Within a pass the particles keep the scene's order.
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
    // An empty pass costs no draw call.
    if (particleData_.empty()) continue;
    particleProgram_.Use();
    SetMatrix(particleProgram_, "uView", cam.view);
    SetMatrix(particleProgram_, "uProj", cam.projection);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // The strip's corners run counter-clockwise on screen, which counts as a back face here, so
    // culling would remove the particles.
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Gives the buffer new storage each time, so the second pass does not disturb data the first
    // may still be drawing from.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(quadVao_);
    // Eight floats make one particle: 240 floats draw 30 instances of the four-corner strip.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(particleData_.size() / kParticleFloats));
    ++drawCalls_;
    glBindVertexArray(0);
  }
}

}  // namespace app
