#include "platform/spline/TrackSpline.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"

namespace platform::spline {
namespace {

// The arc-length table has segments × samples entries; the sample count is
// kept between 4 and what keeps the whole table within kMaxTableSamples.
constexpr int kMaxTableSamples = 1 << 20;
// A request of 1 becomes 4, and 2000 over 1024 segments becomes 1024. The result is also the
// table's stride, so lookups must use the same value the table was built with.
int SamplesPerSegment(int requested, int segments) {
  return std::clamp(requested, 4, std::max(4, kMaxTableSamples / std::max(1, segments)));
}

}  // namespace

using engine::Quaternion;
using engine::Vector3;

void TrackSpline::Reflect(engine::TypeBuilder<TrackSpline>& t) {
  t.field<&TrackSpline::points>()
      .field<&TrackSpline::closed>()
      .field<&TrackSpline::samplesPerSegment>()
      .field<&TrackSpline::triggers>();
}

void TrackSpline::SetPoints(std::vector<Vector3> pts) {
  points = std::move(pts);
  dirty_ = true;
  // A new set of points may warn again if it is too short.
  warned_ = false;
}

void TrackSpline::SetClosed(bool c) {
  closed = c;
  dirty_ = true;
}

// The reference points into `triggers` and is good only until that list changes.
TrackTrigger& TrackSpline::AddTrigger(double percent, const std::string& name) {
  TrackTrigger t;
  t.name = name;
  t.percent = std::clamp(percent, 0.0, 1.0);
  triggers.push_back(std::move(t));
  return triggers.back();
}

// Four points make three segments when open and four when closed, the last leading back to the
// first. Zero means there is no curve to evaluate.
int TrackSpline::SegmentCount() const {
  int n = int(points.size());
  if (n < 2) return 0;
  return closed ? n : n - 1;
}

Vector3 TrackSpline::ControlPoint(int i) const {
  int n = int(points.size());
  // The second modulo is needed because % keeps the sign: with 4 points, -1 becomes 3.
  if (closed) return points[((i % n) + n) % n];
  // Open ends continue straight, so the track leaves its end points along
  // the line to their neighbours.
  if (i < 0) return points[0] * 2.f - points[1];
  if (i >= n) return points[n - 1] * 2.f - points[n - 2];
  return points[i];
}

// A centripetal Catmull-Rom curve: the knots are spaced by the square root of the distance between
// points, and three rounds of linear blending give the position. At f = 0 the result is p1 and at
// f = 1 it is p2, so the curve passes through its points.
Vector3 TrackSpline::EvaluateLocal(double u) const {
  int segs = SegmentCount();
  if (segs == 0) return points.empty() ? Vector3{} : points[0];
  u = std::clamp(u, 0.0, double(segs));
  // At u = segs the floor would name a segment past the last; the limit gives the last one with f
  // = 1, its end point.
  int i = std::min(int(std::floor(u)), segs - 1);
  float f = float(u - i);
  Vector3 p0 = ControlPoint(i - 1), p1 = ControlPoint(i), p2 = ControlPoint(i + 1), p3 = ControlPoint(i + 2);
  // The lower bound keeps the divisions below from dividing by zero when neighbouring points
  // coincide.
  auto knot = [](Vector3 a, Vector3 b) { return std::max(std::sqrt(Vector3::Distance(a, b)), 1e-4f); };
  float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  float t = t1 + (t2 - t1) * f;
  Vector3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  Vector3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  Vector3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  Vector3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  Vector3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

// Takes the direction between two points just either side of u. At an open end EvaluateLocal
// clamps one of them, leaving a one-sided difference. Where both coincide, forward stands in.
Vector3 TrackSpline::TangentLocal(double u) const {
  int segs = SegmentCount();
  if (segs == 0) return Vector3::forward();
  constexpr double h = 1e-3;
  auto at = [&](double x) {
    if (closed) {
      // With 4 segments, -0.001 wraps to 3.999, so the direction at the seam uses both sides.
      x = std::fmod(x, double(segs));
      if (x < 0) x += segs;
    }
    return EvaluateLocal(x);
  };
  Vector3 d = at(u + h) - at(u - h);
  Vector3 n = d.normalized();
  return n.sqrMagnitude() > 0 ? n : Vector3::forward();
}

void TrackSpline::EnsureTable() const {
  // Queried many times a frame: the check is the flags and the point count,
  // never the whole list.
  if (!dirty_ && tablePoints_ == points.size() && tableClosed_ == closed) return;
  dirty_ = false;
  tablePoints_ = points.size();
  tableClosed_ = closed;
  table_.clear();
  localLength_ = 0;
  int segs = SegmentCount();
  if (segs == 0) {
    if (!warned_) {
      engine::Debug::LogWarning("TrackSpline on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                                "' needs at least 2 points; it has " + std::to_string(points.size()));
      warned_ = true;
    }
    return;
  }
  int sps = SamplesPerSegment(samplesPerSegment, segs);
  int n = segs * sps;
  table_.resize(n + 1);
  table_[0] = 0;
  Vector3 prev = EvaluateLocal(0);
  for (int i = 1; i <= n; ++i) {
    Vector3 p = EvaluateLocal(double(i) / sps);
    table_[i] = table_[i - 1] + Vector3::Distance(prev, p);
    prev = p;
  }
  localLength_ = table_[n];
}

std::string TrackSpline::Unplayable() const {
  if (points.size() < 2)
    return "the track has " + std::to_string(points.size()) + " point" + (points.size() == 1 ? "" : "s") +
           "; it needs at least 2";
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector3& p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return "point " + std::to_string(i) + " of the track is not a finite number";
  }
  EnsureTable();
  if (!(localLength_ > 0) || !std::isfinite(localLength_)) return "the track has no length";
  return {};
}

double TrackSpline::length() const {
  EnsureTable();
  const engine::Transform* t = transform();
  // Only the x scale counts, so this is a world length for evenly scaled tracks: a local 50 at
  // scale 2 gives 100.
  return localLength_ * (t ? std::fabs(t->lossyScale().x) : 1.0);
}

double TrackSpline::Clip(double percent) const {
  if (closed) {
    double f = percent - std::floor(percent);
    // A tiny negative percent can round up to exactly 1 in the subtraction, which on a closed
    // track is the start.
    return f >= 1.0 ? 0.0 : f;
  }
  return std::clamp(percent, 0.0, 1.0);
}

double TrackSpline::DistanceToPercent(double distance) const {
  double len = length();
  return len > 0 ? Clip(distance / len) : 0.0;
}

double TrackSpline::PercentToParam(double percent) const {
  EnsureTable();
  if (table_.size() < 2 || localLength_ <= 0) return 0;
  int sps = SamplesPerSegment(samplesPerSegment, SegmentCount());
  double d = Clip(percent) * localLength_;
  if (!closed && percent >= 1.0) d = localLength_;
  // Finds the last entry not above d, then interpolates to the next. With sps = 4 and a table
  // starting 0, 1, 3, a distance of 2 lies halfway through the second step and gives u = 1.5 / 4 =
  // 0.375.
  auto it = std::upper_bound(table_.begin(), table_.end(), d);
  size_t i = it == table_.begin() ? 0 : size_t(it - table_.begin()) - 1;
  // At the full length there is no next entry, so the curve's end is returned.
  if (i >= table_.size() - 1) return double(table_.size() - 1) / sps;
  double span = table_[i + 1] - table_[i];
  double f = span > 0 ? (d - table_[i]) / span : 0;
  return (double(i) + f) / sps;
}

Vector3 TrackSpline::GetPoint(double percent) const {
  const engine::Transform* t = transform();
  Vector3 local = EvaluateLocal(PercentToParam(percent));
  return t ? t->TransformPoint(local) : local;
}

Vector3 TrackSpline::GetDirection(double percent) const {
  const engine::Transform* t = transform();
  Vector3 d = TangentLocal(PercentToParam(percent));
  return t ? t->TransformDirection(d).normalized() : d;
}

Quaternion TrackSpline::GetRotation(double percent) const { return Quaternion::LookRotation(GetDirection(percent)); }

// Works in local space and finds the nearest point in two passes, because a search on the curve
// alone could settle on a nearby bend instead of the nearest one. Without a usable curve it
// returns 0.
double TrackSpline::Project(Vector3 worldPoint) const {
  EnsureTable();
  if (table_.size() < 2 || localLength_ <= 0) return 0;
  const engine::Transform* t = transform();
  Vector3 q = t ? t->InverseTransformPoint(worldPoint) : worldPoint;
  int sps = SamplesPerSegment(samplesPerSegment, SegmentCount());
  size_t n = table_.size() - 1;
  // Coarse: the nearest chord of the sampled polyline.
  double bestU = 0, bestD = 1e300;
  Vector3 prev = EvaluateLocal(0);
  for (size_t i = 1; i <= n; ++i) {
    Vector3 p = EvaluateLocal(double(i) / sps);
    Vector3 ab = p - prev;
    float len2 = ab.sqrMagnitude();
    // The clamp keeps the nearest point within the chord; a chord of no length counts as its
    // start.
    float f = len2 > 0 ? std::clamp(Vector3::Dot(q - prev, ab) / len2, 0.f, 1.f) : 0.f;
    double dist = (prev + ab * f - q).sqrMagnitude();
    if (dist < bestD) {
      bestD = dist;
      bestU = (double(i - 1) + f) / sps;
    }
    prev = p;
  }
  // Fine: golden-section search on the curve itself around that chord.
  double lo = std::max(0.0, bestU - 1.0 / sps), hi = std::min(double(n) / sps, bestU + 1.0 / sps);
  auto distAt = [&](double u) { return (EvaluateLocal(u) - q).sqrMagnitude(); };
  // The bracket reaches one sample either side: with 4 samples, 1.3 is searched from 1.05 to 1.55.
  double u = engine::Mathf::GoldenSectionMin(distAt, lo, hi);
  // The search never quite reaches the ends of its bracket; the chord's
  // own point wins there (a point before the start projects onto 0).
  if (distAt(bestU) <= distAt(u)) u = bestU;
  // The limit leaves u at the very end in the last step. The table gives the length up to the
  // sample below u, and a straight chord adds the rest.
  size_t i = std::min(size_t(std::floor(u * sps)), n - 1);
  double d = table_[i] + Vector3::Distance(EvaluateLocal(double(i) / sps), EvaluateLocal(u));
  return Clip(d / localLength_);
}

TL_REGISTER_TYPE(TrackSpline)

}  // namespace platform::spline
