#include "platform/desktop/gl/GpuMeshCache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/core/Debug.h"

namespace platform::desktop {
namespace {

engine::Bounds BoundsOf(const std::vector<engine::Vector3>& vertices, const std::vector<int>& triangles, size_t first,
                        size_t count) {
  engine::Bounds b;
  bool any = false;
  for (size_t i = first; i < first + count; ++i) {
    const engine::Vector3& p = vertices[size_t(triangles[i])];
    if (!any) b.SetMinMax(p, p);
    else b.Encapsulate(p);
    any = true;
  }
  return b;
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [_, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
}

const std::shared_ptr<const engine::Mesh>* GpuMeshCache::DistantVersion(const engine::Mesh* mesh, float radiusPixels,
                                                                        float acrossPixels) {
  // Below a few dozen pixels nobody can count a round thing's segments;
  // and a round part four pixels wide shows none of them.
  constexpr float kSmall = 24.f, kTiny = 2.f;
  if (radiusPixels >= kSmall && acrossPixels >= kTiny) return nullptr;
  if (distant_.empty()) {
    using engine::Mesh;
    distant_[Mesh::GetPrimitive("Sphere").get()] = {Mesh::CreateSphere(0.5f, 7, 5), Mesh::CreateSphere(0.5f, 5, 4)};
    distant_[Mesh::GetPrimitive("Capsule").get()] = {Mesh::CreateCapsule(0.5f, 2.f, 7, 1),
                                                    Mesh::CreateCapsule(0.5f, 2.f, 5, 1)};
    distant_[Mesh::GetPrimitive("Cylinder").get()] = {Mesh::CreateCylinder(0.5f, 2.f, 7),
                                                     Mesh::CreateCylinder(0.5f, 2.f, 5)};
    distant_[Mesh::GetPrimitive("Cone").get()] = {Mesh::CreateCone(0.5f, 1.f, 7), Mesh::CreateCone(0.5f, 1.f, 5)};
  }
  auto it = distant_.find(mesh);
  if (it == distant_.end()) return nullptr;
  return acrossPixels < kTiny ? &it->second.tiny : &it->second.small;
}

GpuMesh* GpuMeshCache::Get(const std::shared_ptr<const engine::Mesh>& mesh, uint64_t frame) {
  GpuMesh& g = meshes_[mesh.get()];
  // A new mesh at the address of a dead one must not reuse its buffers' contents.
  const bool same = !g.source.expired() && g.source.lock() == mesh && g.version == mesh->version();
  g.lastFrame = frame;
  if (same) return g.indexCount > 0 ? &g : nullptr;

  g.source = mesh;
  g.version = mesh->version();
  g.indexCount = 0;
  g.chunks.clear();
  std::string why;
  if (!mesh->IsValid(&why)) {
    engine::Debug::LogWarning("Renderer: mesh \"" + mesh->name + "\" is not drawn: " + why);
    return nullptr;
  }
  Upload(g, *mesh);
  return g.indexCount > 0 ? &g : nullptr;
}

void GpuMeshCache::Upload(GpuMesh& g, const engine::Mesh& given) {
  // Meshes that come without normals get the engine's smooth ones.
  const engine::Mesh* mesh = &given;
  engine::Mesh withNormals;
  if (given.normals.size() != given.vertices.size()) {
    withNormals.vertices = given.vertices;
    withNormals.triangles = given.triangles;
    withNormals.RecalculateNormals();
    mesh = &withNormals;
  }
  const size_t n = mesh->vertices.size();
  const bool hasColors = given.colors.size() == n;
  std::vector<float> v;
  v.reserve(n * 10);
  for (size_t i = 0; i < n; ++i) {
    const auto& p = mesh->vertices[i];
    const engine::Vector3& nn = mesh->normals[i];
    const engine::Color c = hasColors ? given.colors[i] : engine::Color::white();
    v.insert(v.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a});
  }
  const std::vector<int>& tris = mesh->triangles;
  g.bounds = BoundsOf(mesh->vertices, tris, 0, tris.size());

  // Triangles sorted into square cells across the ground by their centres;
  // each cell becomes a chunk with bounds of its own.
  std::vector<GLuint> idx;
  idx.reserve(tris.size());
  const engine::Vector3 size = g.bounds.size();
  if (tris.size() / 3 > kChunkTriangles && std::max(size.x, size.z) > 1.5f * kChunkMetres) {
    const engine::Vector3 lo = g.bounds.min();
    std::map<std::pair<int, int>, std::vector<size_t>> cells;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const engine::Vector3 c =
          (mesh->vertices[size_t(tris[t])] + mesh->vertices[size_t(tris[t + 1])] + mesh->vertices[size_t(tris[t + 2])]) *
          (1.f / 3.f);
      cells[{int(std::floor((c.x - lo.x) / kChunkMetres)), int(std::floor((c.z - lo.z) / kChunkMetres))}].push_back(t);
    }
    std::vector<int> sorted;
    sorted.reserve(tris.size());
    for (const auto& [_, list] : cells) {
      GpuMesh::Chunk chunk;
      chunk.first = GLsizei(sorted.size());
      for (size_t t : list) sorted.insert(sorted.end(), {tris[t], tris[t + 1], tris[t + 2]});
      chunk.count = GLsizei(sorted.size()) - chunk.first;
      chunk.bounds = BoundsOf(mesh->vertices, sorted, size_t(chunk.first), size_t(chunk.count));
      g.chunks.push_back(chunk);
    }
    idx.assign(sorted.begin(), sorted.end());
  } else {
    idx.assign(tris.begin(), tris.end());
  }

  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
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
}

void GpuMeshCache::EvictUnused(uint64_t frame) {
  // Meshes unseen for a few seconds (a level that was left) give their buffers back.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame - it->second.lastFrame > 300 || it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::desktop
