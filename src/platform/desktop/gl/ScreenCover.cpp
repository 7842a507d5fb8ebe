#include "platform/desktop/gl/ScreenCover.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/gl/ViewVolume.h"

namespace platform::desktop {
namespace {

// Twice the signed area of the triangle o, a, b: positive when anticlockwise.
float Cross(float ox, float oy, float ax, float ay, float bx, float by) {
  return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

}  // namespace

void ScreenCover::Build(const engine::RenderScene& scene, const engine::CameraView& cam, int width, int height,
                        float minShare) {
  hulls_.clear();
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  rows_.assign(size_t(height_), {});
  rowDone_.assign(size_t(height_), false);
  const engine::Mesh* cube = engine::Mesh::GetPrimitive("Cube").get();
  const engine::Mesh* plane = engine::Mesh::GetPrimitive("Plane").get();
  const engine::Matrix4x4& p = cam.projection;
  // Corners a little inside the near and far planes, so that what is
  // counted is surely drawn.
  const float nearZ = cam.nearClip * 1.01f, farZ = cam.farClip * 0.99f;
  for (const engine::MeshDraw& d : scene.meshes) {
    const engine::Mesh* mesh = d.mesh.get();
    if (!mesh || (mesh != cube && mesh != plane) || !LayerVisible(d.layer, cam.cullingMask)) continue;
    if (d.look.transparent || d.look.style == engine::ShaderStyle::Additive) continue;
    if (mesh == plane) {
      // Which way its front faces look, mirrored with the object.
      const engine::Vector3 up =
          engine::Vector3::Cross(d.world.MultiplyVector({0, 0, 1}), d.world.MultiplyVector({1, 0, 0}));
      const engine::Vector3 at = d.world.MultiplyPoint(mesh->bounds().center);
      if (engine::Vector3::Dot(up, cam.position - at) <= 0.f) continue;
    }
    const engine::Matrix4x4 toView = cam.view * d.world;
    engine::Vector3 corners[8];
    bool tooFar = false, behind = false;
    for (int i = 0; i < 8; ++i) {
      corners[i] = toView.MultiplyPoint(
          {mesh->bounds().center.x + mesh->bounds().extents.x * (i & 1 ? 1.f : -1.f),
           mesh->bounds().center.y + mesh->bounds().extents.y * (i & 2 ? 1.f : -1.f),
           mesh->bounds().center.z + mesh->bounds().extents.z * (i & 4 ? 1.f : -1.f)});
      tooFar = tooFar || corners[i].z > farZ;
      behind = behind || corners[i].z < nearZ;
    }
    // A box the near plane cuts shows its inside where it is cut, and an
    // inside is all back faces: only whole boxes count. A plane has no
    // inside: what is left of it in front is drawn.
    if (tooFar || (behind && mesh == cube)) continue;
    // Its corners in front, and where its edges pass through the near plane.
    points_.clear();
    auto project = [&](engine::Vector3 v) {
      const float w = p.at(3, 0) * v.x + p.at(3, 1) * v.y + p.at(3, 2) * v.z + p.at(3, 3);
      points_.push_back({(p.at(0, 0) * v.x + p.at(0, 1) * v.y + p.at(0, 2) * v.z + p.at(0, 3)) / w,
                         (p.at(1, 0) * v.x + p.at(1, 1) * v.y + p.at(1, 2) * v.z + p.at(1, 3)) / w});
    };
    for (int i = 0; i < 8; ++i) {
      if (corners[i].z >= nearZ) project(corners[i]);
      for (int bit : {1, 2, 4}) {
        const int j = i | bit;
        if (j == i) continue;
        const engine::Vector3 a = corners[i], b = corners[j];
        if ((a.z >= nearZ) == (b.z >= nearZ)) continue;
        const float t = (nearZ - a.z) / (b.z - a.z);
        project(a + (b - a) * t);
      }
    }
    if (points_.size() < 3) continue;
    // Andrew's monotone chain.
    std::sort(points_.begin(), points_.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Point> hull(points_.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
      while (k >= 2 && Cross(hull[k - 2].x, hull[k - 2].y, hull[k - 1].x, hull[k - 1].y, points_[i].x, points_[i].y) <= 0) --k;
      hull[k++] = points_[i];
    }
    for (size_t i = points_.size() - 1, lower = k + 1; i-- > 0;) {
      while (k >= lower && Cross(hull[k - 2].x, hull[k - 2].y, hull[k - 1].x, hull[k - 1].y, points_[i].x, points_[i].y) <= 0) --k;
      hull[k++] = points_[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() < 3) continue;
    float area = 0;
    for (size_t i = 0; i < hull.size(); ++i) {
      const Point a = hull[i], b = hull[(i + 1) % hull.size()];
      area += a.x * b.y - b.x * a.y;
    }
    // The screen is 2 x 2 in these units; twice the area was summed.
    if (area * 0.5f < minShare * 4.f) continue;
    Hull h;
    h.bottom = 1e30f;
    h.top = -1e30f;
    for (const Point& q : hull) {
      const Point px{(q.x + 1.f) * 0.5f * float(width_), (q.y + 1.f) * 0.5f * float(height_)};
      h.points.push_back(px);
      h.bottom = std::min(h.bottom, px.y);
      h.top = std::max(h.top, px.y);
    }
    if (h.top < 0 || h.bottom > float(height_)) continue;
    hulls_.push_back(std::move(h));
  }
}

const std::vector<ScreenCover::Span>& ScreenCover::Row(int y) {
  std::vector<Span>& spans = rows_[size_t(y)];
  if (rowDone_[size_t(y)]) return spans;
  rowDone_[size_t(y)] = true;
  const float cy = float(y) + 0.5f;
  for (const Hull& h : hulls_) {
    if (cy < h.bottom || cy > h.top) continue;
    // A convex outline crosses a line in one span.
    float from = 1e30f, to = -1e30f;
    for (size_t i = 0; i < h.points.size(); ++i) {
      const Point a = h.points[i], b = h.points[(i + 1) % h.points.size()];
      if ((a.y > cy) == (b.y > cy)) continue;
      const float x = a.x + (b.x - a.x) * (cy - a.y) / (b.y - a.y);
      from = std::min(from, x);
      to = std::max(to, x);
    }
    // A pixel's width in from each edge: pixels on an outline may fall
    // either side of it when the box is drawn.
    if (to - from > 2.f) spans.push_back({from + 1.f, to - 1.f});
  }
  std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.from < b.from; });
  size_t k = 0;
  for (const Span& sp : spans) {
    if (k > 0 && sp.from <= spans[k - 1].to) spans[k - 1].to = std::max(spans[k - 1].to, sp.to);
    else spans[k++] = sp;
  }
  spans.resize(k);
  return spans;
}

bool ScreenCover::Hides(int x0, int y0, int x1, int y1) {
  if (hulls_.empty() || x1 <= x0 || y1 <= y0) return false;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height_);
  // Pixel centres from x0 + 0.5 to x1 - 0.5 must lie inside one span.
  const float from = float(x0) + 0.5f, to = float(x1) - 0.5f;
  for (int y = y0; y < y1; ++y) {
    bool inside = false;
    for (const Span& sp : Row(y))
      if (sp.from <= from && to <= sp.to) {
        inside = true;
        break;
      }
    if (!inside) return false;
  }
  return true;
}

}  // namespace platform::desktop
