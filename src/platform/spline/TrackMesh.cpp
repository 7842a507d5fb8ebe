#include "platform/spline/TrackMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/spline/TrackSpline.h"

namespace platform::spline {
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

void TrackMesh::Start() { Build(); }

void TrackMesh::Build() {
  auto* spline = GetComponent<TrackSpline>();
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!spline || !filter || !spline->usable()) {
    engine::Debug::LogWarning("TrackMesh on " + name() + " needs a usable TrackSpline and a MeshFilter");
    return;
  }
  auto mesh = std::make_shared<engine::Mesh>();
  auto unit = engine::Mesh::CreateBox({1, 1, 1});
  engine::Transform* t = transform();
  double length = spline->length();
  // Steps that never advance, or a track so long that it would be millions
  // of pieces, would loop for ever or exhaust memory: refuse them.
  constexpr double kMaxPieces = 200000;
  const double finest = std::min<double>(sleeperSpacing, railStep);
  if (!(sleeperSpacing > 0) || !(railStep > 0) || !std::isfinite(finest) || !std::isfinite(length) ||
      length / finest > kMaxPieces) {
    engine::Debug::LogError("TrackMesh on " + name() + ": sleeperSpacing " + std::to_string(sleeperSpacing) +
                            " and railStep " + std::to_string(railStep) + " must be above 0 and give at most " +
                            std::to_string(int(kMaxPieces)) + " pieces over a track of " + std::to_string(length) +
                            "; no track is built");
    return;
  }
  // The pieces are counted first, so the mesh is built in arrays of its own
  // size: grown piece by piece they would end up to twice as large as needed.
  auto count = [length](double step) {
    return length > step * 0.5 ? size_t(std::ceil((length - step * 0.5) / step)) + 1 : size_t(0);
  };
  const size_t pieces = count(sleeperSpacing) + 3 * count(railStep);
  mesh->vertices.reserve(pieces * unit->vertices.size());
  mesh->normals.reserve(pieces * unit->vertices.size());
  mesh->colors.reserve(pieces * unit->vertices.size());
  mesh->triangles.reserve(pieces * unit->triangles.size());
  // Points come back in world space; the mesh lives in the track's space.
  auto local = [t](Vector3 w) { return t->InverseTransformPoint(w); };
  auto localRot = [t](Quaternion w) { return Quaternion::Inverse(t->rotation()) * w; };
  // Where the track is at distance d, in its own space; the two rails and
  // the bed at one distance share it.
  struct Frame {
    Vector3 pos;
    Quaternion r;
  };
  auto at = [&](double d) {
    double p = spline->DistanceToPercent(d);
    return Frame{local(spline->GetPoint(p)), localRot(spline->GetRotation(p))};
  };
  auto place = [&](const Frame& f, Vector3 offset, Vector3 size, engine::Color c) {
    mesh->Append(*unit, Matrix4x4::TRS(f.pos + f.r * offset, f.r, size), c);
  };
  sleepers_ = 0;
  for (double d = sleeperSpacing * 0.5; d < length; d += sleeperSpacing, ++sleepers_)
    place(at(d), {0, 0.08f, 0}, {gauge + 1.0f, 0.12f, 0.28f}, sleeperColor);
  for (double d = railStep * 0.5; d < length; d += railStep) {
    const float piece = float(std::min<double>(railStep, length - (d - railStep * 0.5)) + 0.02);
    const Frame f = at(d);
    place(f, {-gauge * 0.5f, 0.2f, 0}, {0.09f, 0.14f, piece}, railColor);
    place(f, {gauge * 0.5f, 0.2f, 0}, {0.09f, 0.14f, piece}, railColor);
    place(f, {0, 0.0f, 0}, {gauge + 2.2f, 0.1f, piece}, bedColor);
  }
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  filter->mesh = mesh;
}

void TrackMesh::Reflect(engine::TypeBuilder<TrackMesh>& t) {
  t.field<&TrackMesh::gauge>()
      .field<&TrackMesh::sleeperSpacing>()
      .field<&TrackMesh::railStep>()
      .field<&TrackMesh::sleeperColor>()
      .field<&TrackMesh::railColor>()
      .field<&TrackMesh::bedColor>();
}

TL_REGISTER_TYPE(TrackMesh)

}  // namespace platform::spline
