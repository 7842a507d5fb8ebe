#pragma once
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/content/Reflection.h"

namespace platform::spline {

// A point of the track that calls something when a follower passes it
// moving forward (a station, the level end, a camera cue).
struct TrackTrigger {
  std::string name;
  // Fraction of the track, 0 at its start, 1 at its end.
  double percent = 0;
  bool enabled = true;
  engine::PersistentEvent<> onCross;

  static void Reflect(engine::TypeBuilder<TrackTrigger>& t) {
    t.field<&TrackTrigger::name>()
        .field<&TrackTrigger::percent>()
        .field<&TrackTrigger::enabled>()
        .field<&TrackTrigger::onCross>();
  }
};

// A smooth track through control points given in the object's local space:
// a centripetal Catmull-Rom curve (no loops or cusps however unevenly the
// points are spaced), optionally closed. Positions along it are fractions
// of its length, so equal steps of fraction are equal distances.
//
// The table from distance to curve parameter is built on first use and
// again after SetPoints / SetClosed / Rebuild (or a change in the number of
// points); a query costs the same however long the track. World lengths
// assume a uniform scale.
class TrackSpline : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<TrackSpline>& t);

  std::vector<engine::Vector3> points;
  bool closed = false;
  // Table entries per segment between two control points.
  int samplesPerSegment = 64;
  std::vector<TrackTrigger> triggers;

  void SetPoints(std::vector<engine::Vector3> pts);
  void SetClosed(bool c);
  // Marks the distance table stale after `points` were edited in place.
  void Rebuild() { dirty_ = true; }

  // Length in world units.
  double length() const;
  engine::Vector3 GetPoint(double percent) const;
  // Unit tangent in world space, pointing forward along the track.
  engine::Vector3 GetDirection(double percent) const;
  // Facing along the track with world up as up.
  engine::Quaternion GetRotation(double percent) const;
  // The fraction of the point of the track nearest to `worldPoint`.
  double Project(engine::Vector3 worldPoint) const;

  double PercentToDistance(double percent) const { return Clip(percent) * length(); }
  double DistanceToPercent(double distance) const;
  // Closed tracks wrap fractions into [0, 1); open ones clamp them.
  double Clip(double percent) const;
  bool usable() const { return points.size() >= 2; }
  // Why nothing can drive this track (too few points, a point that is not a
  // finite number, no length), or empty when it can be driven.
  std::string Unplayable() const;

  // Adds a trigger point and returns it (its index stays valid until the
  // next AddTrigger).
  TrackTrigger& AddTrigger(double percent, const std::string& name = {});

 private:
  int SegmentCount() const;
  engine::Vector3 ControlPoint(int i) const;
  engine::Vector3 EvaluateLocal(double u) const;
  engine::Vector3 TangentLocal(double u) const;
  double PercentToParam(double percent) const;
  void EnsureTable() const;

  mutable bool dirty_ = true;
  mutable bool warned_ = false;
  mutable std::vector<double> table_;  // distance at each sample, local units
  mutable double localLength_ = 0;
  mutable size_t tablePoints_ = 0;
  mutable bool tableClosed_ = false;
};

}  // namespace platform::spline
