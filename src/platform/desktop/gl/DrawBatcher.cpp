#include "platform/desktop/gl/DrawBatcher.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/desktop/gl/ViewVolume.h"

namespace platform::desktop {
namespace {

constexpr uint8_t kUnlit = 4, kFogless = 8;
constexpr float kWholeScreen = 1e12f;

auto GroupKey(const auto& e) { return std::make_tuple(e.mesh, e.own, e.style); }

// Length of one of the matrix's axes: the scale along it.
float Column(const engine::Matrix4x4& m, int c) {
  return std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c));
}

}  // namespace

void DrawBatcher::Build(const engine::RenderScene& scene, const engine::CameraView& cam, int screenHeight,
                        GpuMeshCache& cache, uint64_t frame) {
  opaqueEntries_.clear();
  blendedEntries_.clear();
  rangesUsed_ = 0;
  culled_ = 0;
  const ViewVolume volume(cam.projection * cam.view);
  // Pixels per metre at one metre away, for the size of things on screen.
  const float pixelsPerMetre = std::fabs(cam.projection.at(1, 1)) * float(std::max(screenHeight, 1)) * 0.5f;

  for (size_t i = 0; i < scene.meshes.size(); ++i) {
    const engine::MeshDraw& d = scene.meshes[i];
    if (!d.mesh || !LayerVisible(d.layer, cam.cullingMask)) continue;
    const GpuMesh* g = cache.Get(d.mesh, frame);
    if (!g) continue;
    const WorldSphere sphere = SphereAround(g->bounds, d.world);
    if (!volume.Sees(sphere)) {
      ++culled_;
      continue;
    }
    const float depth = cam.view.MultiplyPoint(sphere.center).z;
    const void* drawn = d.mesh.get();
    const float onScreen = depth > 0.01f ? sphere.radius * pixelsPerMetre / depth : 1e9f;
    // Round primitives are round across x and z: a tall thin post a few
    // pixels wide has no segments to count, however long it is.
    const engine::Vector3 half = g->bounds.extents;
    const float across = std::min(half.x * Column(d.world, 0), half.z * Column(d.world, 2));
    const float roundOnScreen = depth > 0.01f ? across * pixelsPerMetre / depth : 1e9f;
    if (const auto* far = cache.DistantVersion(d.mesh.get(), onScreen, roundOnScreen))
      if (const GpuMesh* fg = cache.Get(*far, frame)) {
        g = fg;
        drawn = far->get();
      }

    std::vector<Range>* ranges = nullptr;
    if (!g->chunks.empty()) {
      if (rangesUsed_ == rangePool_.size()) rangePool_.emplace_back();
      ranges = &rangePool_[rangesUsed_++];
      ranges->clear();
      for (const GpuMesh::Chunk& c : g->chunks) {
        if (!volume.Sees(SphereAround(c.bounds, d.world))) {
          ++culled_;
          continue;
        }
        // Chunks lie one after another in the index buffer: neighbours in
        // view merge into one range.
        if (!ranges->empty() && ranges->back().first + ranges->back().count == c.first) ranges->back().count += c.count;
        else ranges->push_back({c.first, c.count});
      }
      if (ranges->empty()) continue;
    }

    const engine::ShaderStyle s = d.look.style;
    Blend blend = Blend::Opaque;
    if (s == engine::ShaderStyle::Additive) blend = Blend::Additive;
    else if (d.look.transparent) blend = Blend::Alpha;
    // Opaque things sort by their far side: small things close by go
    // first, and the big flat layers of a level last, the topmost first
    // (the track over the road over the ground), so each hides the next.
    const float key = blend == Blend::Opaque ? depth + sphere.radius : depth;
    const bool unlit = s == engine::ShaderStyle::Unlit || s == engine::ShaderStyle::Sky || s == engine::ShaderStyle::Additive;
    const uint8_t style = uint8_t(uint8_t(blend) | (unlit ? kUnlit : 0) | (s == engine::ShaderStyle::Sky ? kFogless : 0));
    // A camera inside the bounds may have the draw all over the screen.
    const float pixels = depth > sphere.radius ? 3.14159265f * onScreen * onScreen : kWholeScreen;
    const Entry e{&d, g, drawn, ranges ? uint32_t(i + 1) : 0u, style, key, pixels, ranges};
    (blend == Blend::Opaque ? opaqueEntries_ : blendedEntries_).push_back(e);
  }

  instances_.clear();
  Group(opaqueEntries_, true, opaque_);
  Group(blendedEntries_, false, blended_);
}

void DrawBatcher::Group(std::vector<Entry>& entries, bool nearFirst, std::vector<Call>& out) {
  out.clear();
  // Sorted by what they draw with, then by depth: each run is one call with
  // its instances in drawing order.
  std::sort(entries.begin(), entries.end(), [nearFirst](const Entry& a, const Entry& b) {
    const auto ka = GroupKey(a), kb = GroupKey(b);
    if (ka != kb) return ka < kb;
    return nearFirst ? a.depth < b.depth : a.depth > b.depth;
  });
  struct Run {
    size_t begin, end;
    float depth;  // nearest instance for opaque calls, furthest for blended
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < entries.size();) {
    size_t j = i + 1;
    while (j < entries.size() && GroupKey(entries[j]) == GroupKey(entries[i])) ++j;
    runs.push_back({i, j, entries[i].depth});
    i = j;
  }
  std::stable_sort(runs.begin(), runs.end(),
                   [nearFirst](const Run& a, const Run& b) { return nearFirst ? a.depth < b.depth : a.depth > b.depth; });
  for (const Run& r : runs) {
    const Entry& head = entries[r.begin];
    Call c;
    c.gpu = head.gpu;
    c.blend = Blend(head.style & 3);
    c.unlit = (head.style & kUnlit) != 0;
    c.fogless = (head.style & kFogless) != 0;
    c.firstInstance = instances_.size() / kInstanceFloats;
    c.instances = r.end - r.begin;
    if (head.ranges) c.ranges = *head.ranges;
    for (size_t k = r.begin; k < r.end; ++k) {
      c.pixels = std::min(c.pixels + entries[k].pixels, kWholeScreen);
      const engine::MeshDraw& d = *entries[k].draw;
      instances_.insert(instances_.end(), d.world.m, d.world.m + 16);
      const engine::Color& col = d.look.color;
      const engine::Color rim = d.look.hasRim ? d.look.rimColor : engine::Color::clear();
      instances_.insert(instances_.end(), {col.r, col.g, col.b, col.a, rim.r, rim.g, rim.b,
                                           d.look.hasRim ? std::max(rim.a, 0.01f) : 0.f});
    }
    out.push_back(std::move(c));
  }
}

}  // namespace platform::desktop
