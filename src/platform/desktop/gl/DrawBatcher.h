#pragma once
#include "platform/desktop/gl/GlApi.h"

#include <cstdint>
#include <vector>

#include "platform/desktop/gl/GpuMeshCache.h"
#include "platform/engine/render/RenderScene.h"

namespace platform::desktop {

// Turns a frame's mesh draws into the instanced draw calls one camera
// makes: what the camera cannot see is left out, round primitives seen
// small swap to coarser versions, and draws that share a mesh and a drawing
// style become one instanced call. Opaque calls go near to far (by the far
// side of each draw's bounds) so the depth test throws hidden pixels away
// before they are shaded; blended ones far to near by their centres. Each
// draw's sort key is worked out once.
class DrawBatcher {
 public:
  static constexpr int kInstanceFloats = 24;  // matrix, colour, rim colour

  enum class Blend : uint8_t { Opaque, Alpha, Additive };
  struct Range {
    GLsizei first = 0, count = 0;  // indices
  };
  struct Call {
    const GpuMesh* gpu = nullptr;
    Blend blend = Blend::Opaque;
    bool unlit = false;
    bool fogless = false;
    size_t firstInstance = 0;
    size_t instances = 0;
    // Screen pixels its instances may cover, roughly (their bounding
    // spheres' discs, however much of that is hidden): how much work the
    // call hands the rasterisers.
    float pixels = 0.f;
    std::vector<Range> ranges;  // the chunks in view; empty: the whole mesh
  };

  void Build(const engine::RenderScene& scene, const engine::CameraView& cam, int screenHeight, GpuMeshCache& cache,
             uint64_t frame);

  const std::vector<Call>& opaque() const { return opaque_; }
  const std::vector<Call>& blended() const { return blended_; }
  // kInstanceFloats per instance, in the order of the calls, opaque first.
  const std::vector<float>& instanceData() const { return instances_; }
  // Draws (and chunks of chunked meshes) left out for lying outside the view.
  int culled() const { return culled_; }

 private:
  struct Entry {
    const engine::MeshDraw* draw;
    const GpuMesh* gpu;
    const void* mesh;  // the mesh drawn (a coarser stand-in or the draw's own)
    uint32_t own;      // non-zero: drawn alone (a chunked mesh)
    uint8_t style;     // blend, unlit and fogless bits
    float depth;       // sort key along the view, worked out once
    float pixels;      // bounding disc on screen
    std::vector<Range>* ranges;
  };
  void Group(std::vector<Entry>& entries, bool nearFirst, std::vector<Call>& out);

  std::vector<Entry> opaqueEntries_, blendedEntries_;
  std::vector<Call> opaque_, blended_;
  std::vector<std::vector<Range>> rangePool_;
  size_t rangesUsed_ = 0;
  std::vector<float> instances_;
  int culled_ = 0;
};

}  // namespace platform::desktop
