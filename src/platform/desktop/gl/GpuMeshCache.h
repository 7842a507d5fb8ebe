#pragma once
#include "platform/desktop/gl/GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/physics/Bounds.h"
#include "platform/engine/render/Mesh.h"

namespace platform::desktop {

// A mesh's copy on the GPU. Large meshes spread over many metres (a level's
// track) are stored as chunks of nearby triangles, each with its own
// bounds, so the renderer draws only the chunks a camera sees.
struct GpuMesh {
  struct Chunk {
    engine::Bounds bounds;  // mesh space
    GLsizei first = 0;      // first index
    GLsizei count = 0;      // indices
  };
  std::weak_ptr<const engine::Mesh> source;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  uint64_t lastFrame = 0;
  engine::Bounds bounds;      // mesh space, from the uploaded vertices
  std::vector<Chunk> chunks;  // empty: the mesh is drawn whole
};

// GPU copies of the meshes drawn recently, uploaded again when a mesh's
// version changes and given back once unseen for a few seconds. Vertex
// attributes 0-2 are position, normal and colour; 3-8 are left enabled,
// per instance, for the caller's instance buffer.
class GpuMeshCache {
 public:
  // Meshes with more triangles than this, larger than a chunk, are chunked.
  static constexpr size_t kChunkTriangles = 256;
  static constexpr float kChunkMetres = 16.f;

  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  // The GPU copy for drawing this frame; null for a mesh that cannot be
  // drawn (reported once per version).
  GpuMesh* Get(const std::shared_ptr<const engine::Mesh>& mesh, uint64_t frame);
  // A coarser stand-in for a round primitive seen small on screen, or null
  // when the mesh is not one or is seen large enough for all its segments.
  // `radiusPixels` is its bounding sphere's radius on screen, `acrossPixels`
  // the radius of its round part (a post's, not its length's).
  const std::shared_ptr<const engine::Mesh>* DistantVersion(const engine::Mesh* mesh, float radiusPixels,
                                                            float acrossPixels);
  void EvictUnused(uint64_t frame);

  size_t size() const { return meshes_.size(); }
  uint64_t uploads() const { return uploads_; }

 private:
  void Upload(GpuMesh& g, const engine::Mesh& mesh);

  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  struct StandIns {
    std::shared_ptr<const engine::Mesh> small, tiny;
  };
  std::unordered_map<const engine::Mesh*, StandIns> distant_;
  uint64_t uploads_ = 0;
};

}  // namespace platform::desktop
