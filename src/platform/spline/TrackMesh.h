#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace platform::spline {

// Builds the visible track of the TrackSpline on the same object: a ballast
// bed, sleepers at a fixed spacing and two rails, as one generated mesh in
// the spline's local space, handed to the object's MeshFilter.
class TrackMesh : public engine::Component {
 public:
  float gauge = 1.435f;          // metres between the rails
  float sleeperSpacing = 0.9f;   // metres along the track
  float railStep = 2.0f;         // length of one rail piece
  engine::Color sleeperColor{0.45f, 0.32f, 0.22f, 1};
  engine::Color railColor{0.72f, 0.74f, 0.78f, 1};
  engine::Color bedColor{0.55f, 0.53f, 0.5f, 1};

  void Start() override;
  void Build();
  int sleeperCount() const { return sleepers_; }

  static void Reflect(engine::TypeBuilder<TrackMesh>& t);

 private:
  int sleepers_ = 0;
};

}  // namespace platform::spline
