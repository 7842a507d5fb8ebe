#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/desktop/GlProgram.h"
#include "platform/engine/render/RenderScene.h"

namespace app {

// Draws the 3D part of a frame: the sky, meshes lit by one directional
// light and the ambient colour under fog, then blended surfaces and
// particles. Meshes that share a mesh and a drawing style go out as one
// instanced draw, each instance carrying its matrix and colours, so the
// number of draw calls follows the kinds of things on screen, not their count.
class GlScenePass {
 public:
  GlScenePass();
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;

  bool ready() const { return ready_; }
  void Draw(const engine::RenderScene& scene, int width, int height);

  int drawCalls() const { return drawCalls_; }
  // Meshes left out of the last frame for lying outside every camera's view.
  int culled() const { return culled_; }
  // GPU copies of meshes kept, one per distinct mesh seen recently.
  size_t cachedMeshes() const { return meshes_.size(); }
  // Times a mesh was sent to the GPU (a new mesh or a changed version).
  uint64_t uploads() const { return uploads_; }

 private:
  enum class Blend : uint8_t { Opaque, Alpha, Additive };
  struct GpuMesh {
    std::weak_ptr<const engine::Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint64_t lastFrame = 0;
    engine::Vector3 center;  // bounding sphere in mesh space, from the uploaded vertices
    float radius = 0.f;
  };
  struct BatchKey {
    const engine::Mesh* mesh;
    Blend blend;
    bool unlit;
    bool fogless;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const;
  };
  struct Batch {
    BatchKey key;
    GpuMesh* gpu = nullptr;
    std::vector<const engine::MeshDraw*> draws;
    float sortDepth = 0.f;  // furthest instance, for blended batches
  };

  GpuMesh* Upload(const std::shared_ptr<const engine::Mesh>& mesh);
  // A coarser stand-in for a round primitive seen small on screen, or null.
  const std::shared_ptr<const engine::Mesh>* DistantVersion(const engine::Mesh* mesh);
  void DrawCamera(const engine::RenderScene& scene, const engine::CameraView& cam, int width, int height);
  void DrawSky(const engine::RenderScene& scene, const engine::CameraView& cam);
  void DrawBatches(std::vector<Batch*>& batches, const engine::CameraView& cam);
  void DrawParticles(const engine::RenderScene& scene, const engine::CameraView& cam);
  void SetSceneUniforms(const engine::RenderScene& scene, const engine::CameraView& cam);
  void EvictUnused();

  bool ready_ = false;
  GlProgram meshProgram_, skyProgram_, particleProgram_;
  GLuint instanceVbo_ = 0;
  GLuint emptyVao_ = 0;
  GLuint quadVao_ = 0, quadVbo_ = 0, particleVbo_ = 0;
  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  // Round primitives with fewer segments, for when they cover a few pixels.
  std::unordered_map<const engine::Mesh*, std::shared_ptr<const engine::Mesh>> distant_;
  std::unordered_map<BatchKey, Batch, BatchKeyHash> batches_;
  std::vector<float> instanceData_;
  std::vector<float> particleData_;
  uint64_t frame_ = 0;
  uint64_t uploads_ = 0;
  int drawCalls_ = 0;
  int culled_ = 0;
  int fogMode_ = 0;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
};

}  // namespace app
