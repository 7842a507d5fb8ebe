#include "platform/engine/physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {
using K = WorldShape::Kind;
// Added to each |R| entry in BoxBox: the cross product of near-parallel edges is almost zero, and
// rounding there could otherwise report a false gap.
constexpr float kParallelEps = 1e-6f;

float Dot(Vector3 a, Vector3 b) { return Vector3::Dot(a, b); }

// Dot products undo the rotation only because axis[] is orthonormal; ToWorld is the inverse under
// the same condition.
Vector3 ToLocal(const WorldShape& box, Vector3 p) {
  Vector3 d = p - box.center;
  return {Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
}
Vector3 ToWorld(const WorldShape& box, Vector3 l) {
  return box.center + box.axis[0] * l.x + box.axis[1] * l.y + box.axis[2] * l.z;
}
Vector3 ClampToBoxLocal(const WorldShape& box, Vector3 l) {
  return {std::clamp(l.x, -box.half.x, box.half.x), std::clamp(l.y, -box.half.y, box.half.y),
          std::clamp(l.z, -box.half.z, box.half.z)};
}

// Projects p onto the line and clamps to the segment. For a = (0,0,0), b = (4,0,0), p = (6,1,0), t
// is 24/16 = 1.5, clamped to 1, so the result is b. A segment of almost no length gives t = 0 and
// returns a, which avoids dividing by zero.
Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p, float* tOut = nullptr) {
  Vector3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  float t = len2 > 1e-12f ? std::clamp(Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  if (tOut) *tOut = t;
  return a + ab * t;
}

// Closest points of segments p1q1 and p2q2 (the classic clamped solution).
void ClosestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2) {
  Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Dot(d2, r);
  float s = 0, t = 0;
  if (a <= 1e-12f && e <= 1e-12f) {
    c1 = p1;
    c2 = p2;
    return;
  }
  // The first segment is a point, so s stays 0 and only t is projected. Both being points was
  // handled above, so e is not near zero here.
  if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    float c = Dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      float b = Dot(d1, d2), denom = a * e - b * b;
      // Parallel segments make denom vanish and have many equally close pairs; s = 0 picks one,
      // and t is then derived from it.
      s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      // When t leaves its range it is pinned to that end of the second segment, and s must be
      // solved again for that end, since the old s belonged to the unclamped t.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// Two round shapes (point or segment cores) overlap when their cores are
// within the sum of the radii.
bool RoundOverlap(Vector3 ca, float ra, Vector3 cb, float rb, Contact* out) {
  // Squared lengths avoid a root in the common miss. Radii 1 and 0.5 with cores 1.5 apart compare
  // 2.25 with 2.25 and count as touching. The contact point lies on b's surface, and coincident
  // cores, which give no direction, use up as the normal.
  Vector3 d = ca - cb;
  float r = ra + rb;
  if (d.sqrMagnitude() > r * r) return false;
  if (out) {
    float m = d.magnitude();
    out->normal = m > 1e-6f ? d / m : Vector3::up();
    out->point = cb + out->normal * rb;
  }
  return true;
}

// Separating axis test: two boxes are apart exactly when their projections are apart on one of 15
// axes, namely three face normals of each box and the nine cross products of their edges. R holds
// b's axes seen from a, so the projections come from its entries. The first separating axis ends
// the test; otherwise the axis of least penetration becomes the normal.
bool BoxBox(const WorldShape& a, const WorldShape& b, Contact* out) {
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Dot(a.axis[i], b.axis[j]);
      AbsR[i][j] = std::fabs(R[i][j]) + kParallelEps;
    }
  Vector3 tw = b.center - a.center;
  float t[3] = {Dot(tw, a.axis[0]), Dot(tw, a.axis[1]), Dot(tw, a.axis[2])};
  float ah[3] = {a.half.x, a.half.y, a.half.z}, bh[3] = {b.half.x, b.half.y, b.half.z};
  float best = 1e30f;
  Vector3 bestAxis = Vector3::up();
  // Returns false when this axis separates the boxes. For an edge axis, dist, ra and rb are all
  // scaled by its length, which does not affect the comparison but must be divided out before
  // depths are compared: radii 1 and 1 at distance 1.5 with len 1 give a depth of 0.5.
  auto consider = [&](float dist, float ra, float rb, Vector3 axis, float len) {
    if (std::fabs(dist) > ra + rb) return false;
    // Parallel edges have no usable cross product, so they may not supply the normal.
    if (len > 1e-4f) {
      float pen = (ra + rb - std::fabs(dist)) / len;
      if (pen < best) {
        best = pen;
        // Points from b towards a.
        bestAxis = (dist > 0 ? -axis : axis) / len;
      }
    }
    return true;
  };
  for (int i = 0; i < 3; ++i) {
    float rb = bh[0] * AbsR[i][0] + bh[1] * AbsR[i][1] + bh[2] * AbsR[i][2];
    if (!consider(t[i], ah[i], rb, a.axis[i], 1.f)) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ah[0] * AbsR[0][j] + ah[1] * AbsR[1][j] + ah[2] * AbsR[2][j];
    float d = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (!consider(d, ra, bh[j], b.axis[j], 1.f)) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // For the axis a[i] x b[j], edges i of a and j of b project to nothing, so only the two
      // other half extents of each box contribute.
      float ra = ah[i1] * AbsR[i2][j] + ah[i2] * AbsR[i1][j];
      float rb = bh[j1] * AbsR[i][j2] + bh[j2] * AbsR[i][j1];
      float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      Vector3 axis = Vector3::Cross(a.axis[i], b.axis[j]);
      if (!consider(d, ra, rb, axis, axis.magnitude())) return false;
    }
  }
  if (out) {
    // The contact point is an estimate: the midpoint between the point of each box nearest to the
    // other's centre.
    Vector3 onA = ToWorld(a, ClampToBoxLocal(a, ToLocal(a, b.center)));
    Vector3 onB = ToWorld(b, ClampToBoxLocal(b, ToLocal(b, a.center)));
    out->point = (onA + onB) * 0.5f;
    out->normal = bestAxis;
  }
  return true;
}

// Segment (in box-local coordinates) against the box: the parameter range
// inside it, if any.
bool SegmentInBox(const WorldShape& box, Vector3 p, Vector3 d, float& t0, float& t1) {
  // Starts with the whole segment and narrows it by one pair of faces at a time. On an axis with p
  // = -2, d = 4 and h = 1, the range becomes 0.25 to 0.75.
  t0 = 0.f;
  t1 = 1.f;
  float h[3] = {box.half.x, box.half.y, box.half.z};
  for (int i = 0; i < 3; ++i) {
    // No movement along this axis: the segment is between the two faces throughout or not at all,
    // and dividing by d[i] must be avoided.
    if (std::fabs(d[i]) < 1e-9f) {
      if (p[i] < -h[i] || p[i] > h[i]) return false;
      continue;
    }
    float inv = 1.f / d[i];
    float a = (-h[i] - p[i]) * inv, b = (h[i] - p[i]) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

bool CapsuleBox(const WorldShape& cap, const WorldShape& box, Contact* out) {
  Vector3 p = ToLocal(box, cap.p0), q = ToLocal(box, cap.p1), d = q - p;
  float t0, t1;
  Vector3 onSeg, onBox;
  if (SegmentInBox(box, p, d, t0, t1)) {
    // The core passes through the box, so the middle of the inner stretch serves as both points.
    // Their difference is zero, which sends the normal below to its centre-to-centre fallback.
    onSeg = onBox = p + d * ((t0 + t1) * 0.5f);
  } else {
    // Distance from a point moving along the segment to the box is convex
    // in the parameter, so a golden-section search finds its minimum.
    auto dist2 = [&](float t) {
      Vector3 x = p + d * t;
      return (x - ClampToBoxLocal(box, x)).sqrMagnitude();
    };
    float best = Mathf::GoldenSectionMin(dist2, 0.f, 1.f);
    // The ends are compared as well, so that a minimum at either end is taken exactly.
    for (float end : {0.f, 1.f})
      if (dist2(end) < dist2(best)) best = end;
    onSeg = p + d * best;
    onBox = ClampToBoxLocal(box, onSeg);
    if ((onSeg - onBox).sqrMagnitude() > cap.radius * cap.radius) return false;
  }
  if (out) {
    Vector3 n = ToWorld(box, onSeg) - ToWorld(box, onBox);
    float m = n.magnitude();
    out->normal = m > 1e-6f ? n / m : (cap.center - box.center).normalized();
    out->point = ToWorld(box, onBox);
  }
  return true;
}

bool SphereBox(const WorldShape& s, const WorldShape& box, Contact* out) {
  Vector3 l = ToLocal(box, s.center);
  // Clamping the centre gives the nearest point of the box. A centre inside the box is left
  // unchanged, so the direction vanishes and the normal comes from the two centres instead.
  Vector3 c = ClampToBoxLocal(box, l);
  if ((l - c).sqrMagnitude() > s.radius * s.radius) return false;
  if (out) {
    Vector3 n = ToWorld(box, l) - ToWorld(box, c);
    float m = n.magnitude();
    out->normal = m > 1e-6f ? n / m : (s.center - box.center).normalized();
    out->point = ToWorld(box, c);
  }
  return true;
}

// A box only ever comes first against another box.
bool Ordered(const WorldShape& a, const WorldShape& b, Contact* out) {
  switch (a.kind) {
    case K::Box:
      return BoxBox(a, b, out);
    case K::Sphere:
      if (b.kind == K::Sphere) return RoundOverlap(a.center, a.radius, b.center, b.radius, out);
      if (b.kind == K::Capsule)
        return RoundOverlap(a.center, a.radius, ClosestOnSegment(b.p0, b.p1, a.center), b.radius, out);
      return SphereBox(a, b, out);
    case K::Capsule:
      if (b.kind == K::Capsule) {
        Vector3 c1, c2;
        ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, c1, c2);
        return RoundOverlap(c1, a.radius, c2, b.radius, out);
      }
      if (b.kind == K::Sphere)
        return RoundOverlap(ClosestOnSegment(a.p0, a.p1, b.center), a.radius, b.center, b.radius, out);
      return CapsuleBox(a, b, out);
  }
  return false;
}

// Solves t*t + 2*b*t + cc = 0 for the nearer root, which requires d to have unit length. From o =
// (-3,0,0) along +x to a unit sphere at the origin, b = -3, cc = 8, disc = 1 and t = 2. A positive
// b means the ray points away from the centre.
bool RaySphere(Vector3 c, float r, Vector3 o, Vector3 d, float& t) {
  Vector3 m = o - c;
  float b = Dot(m, d), cc = m.sqrMagnitude() - r * r;
  if (cc <= 0) return false;  // starts inside
  if (b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return true;
}
}  // namespace

void WorldShape::PlaceBounds() {
  Vector3 e;
  if (kind == Kind::Box) {
    for (int i = 0; i < 3; ++i)
      e[i] = std::fabs(axis[0][i]) * half.x + std::fabs(axis[1][i]) * half.y + std::fabs(axis[2][i]) * half.z;
  } else {
    e = {radius, radius, radius};
  }
  lo = center - e;
  hi = center + e;
}

WorldShape WorldShape::Box(Vector3 center, Quaternion rotation, Vector3 half) {
  WorldShape s;
  s.kind = Kind::Box;
  s.center = center;
  s.axis[0] = rotation * Vector3::right();
  s.axis[1] = rotation * Vector3::up();
  s.axis[2] = rotation * Vector3::forward();
  s.half = half;
  s.PlaceBounds();
  return s;
}

WorldShape WorldShape::Sphere(Vector3 center, float radius) {
  WorldShape s;
  s.kind = Kind::Sphere;
  s.center = center;
  s.radius = radius;
  s.PlaceBounds();
  return s;
}

bool WorldShape::MoveCenter(Vector3 to) {
  if (kind == Kind::Capsule) return false;
  center = to;
  PlaceBounds();
  return true;
}

WorldShape WorldShape::Capsule(Vector3 p0, Vector3 p1, float radius) {
  WorldShape s;
  s.kind = Kind::Capsule;
  s.p0 = p0;
  s.p1 = p1;
  s.center = (p0 + p1) * 0.5f;
  s.radius = radius;
  Vector3 r{radius, radius, radius};
  s.lo = Vector3::Min(p0, p1) - r;
  s.hi = Vector3::Max(p0, p1) + r;
  return s;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b, Contact* contact) {
  // BoxBox reads axis and half of both shapes, which the other factories leave at their defaults,
  // so a box paired with a round shape has to go second. Swapping reverses the normal, hence the
  // negation.
  if (a.kind != K::Box || b.kind == K::Box) return Ordered(a, b, contact);
  if (!Ordered(b, a, contact)) return false;
  if (contact) contact->normal = -contact->normal;
  return true;
}

// Expects dir to have unit length, so that t is a distance. The outputs hold a hit only when this
// returns true: normal may already be set when the range check at the end rejects the hit.
bool RayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal) {
  float t = 0;
  switch (s.kind) {
    case K::Sphere:
      if (!RaySphere(s.center, s.radius, origin, dir, t)) return false;
      normal = (origin + dir * t - s.center).normalized();
      break;
    case K::Box: {
      Vector3 o = ToLocal(s, origin);
      Vector3 d{Dot(dir, s.axis[0]), Dot(dir, s.axis[1]), Dot(dir, s.axis[2])};
      float h[3] = {s.half.x, s.half.y, s.half.z};
      if (std::fabs(o.x) <= h[0] && std::fabs(o.y) <= h[1] && std::fabs(o.z) <= h[2]) return false;
      float t0 = 0.f, t1 = maxDistance;
      int face = -1;
      for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
          if (o[i] < -h[i] || o[i] > h[i]) return false;
          continue;
        }
        float inv = 1.f / d[i];
        float a = (-h[i] - o[i]) * inv, b = (h[i] - o[i]) * inv;
        if (a > b) std::swap(a, b);
        // The ray is inside the box once it has entered all three slabs, so the last one entered
        // names the face that is hit.
        if (a > t0) {
          t0 = a;
          face = i;
        }
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
      }
      if (face < 0) return false;
      t = t0;
      // Moving along +axis strikes the negative face: o.x = -3, h = 1, d.x = 1 enters at t = 2
      // with normal -axis[0].
      normal = s.axis[face] * (d[face] > 0 ? -1.f : 1.f);
      break;
    }
    case K::Capsule: {
      Vector3 axis = s.p1 - s.p0;
      float len = axis.magnitude();
      if ((ClosestOnSegment(s.p0, s.p1, origin) - origin).sqrMagnitude() < s.radius * s.radius) return false;
      float best = 1e30f;
      // The surface is two end spheres and a side wall, and the earliest entry wins. An entry into
      // a sphere that lies within the wall comes later than the wall's own, so the minimum stays
      // on the outer surface.
      for (Vector3 c : {s.p0, s.p1}) {
        float tc;
        if (RaySphere(c, s.radius, origin, dir, tc) && tc < best) best = tc;
      }
      if (len > 1e-6f) {
        Vector3 u = axis / len, m = origin - s.p0;
        // Removing the parts along the core leaves a ray against a circle. A ray parallel to the
        // core makes qa vanish and can only hit the ends.
        Vector3 a = dir - u * Dot(dir, u), b = m - u * Dot(m, u);
        float qa = a.sqrMagnitude(), qb = 2 * Dot(a, b), qc = b.sqrMagnitude() - s.radius * s.radius;
        float disc = qb * qb - 4 * qa * qc;
        if (qa > 1e-12f && disc >= 0) {
          float tc = (-qb - std::sqrt(disc)) / (2 * qa);
          float along = Dot(m + dir * tc, u);
          // The quadratic describes an endless cylinder, so hits beyond either end of the core are
          // dropped.
          if (tc >= 0 && along >= 0 && along <= len && tc < best) best = tc;
        }
      }
      if (best > 1e29f) return false;
      t = best;
      Vector3 hit = origin + dir * t;
      normal = (hit - ClosestOnSegment(s.p0, s.p1, hit)).normalized();
      break;
    }
  }
  if (t < 0 || t > maxDistance) return false;
  distance = t;
  return true;
}

// A point inside the shape or on its surface is returned as it is; the box branch gets this from
// the clamp, which leaves inner points alone.
Vector3 ClosestPointOnShape(const WorldShape& s, Vector3 p) {
  switch (s.kind) {
    case K::Box:
      return ToWorld(s, ClampToBoxLocal(s, ToLocal(s, p)));
    case K::Sphere: {
      Vector3 d = p - s.center;
      return d.sqrMagnitude() <= s.radius * s.radius ? p : s.center + d.normalized() * s.radius;
    }
    case K::Capsule: {
      Vector3 c = ClosestOnSegment(s.p0, s.p1, p);
      Vector3 d = p - c;
      return d.sqrMagnitude() <= s.radius * s.radius ? p : c + d.normalized() * s.radius;
    }
  }
  return p;
}

}  // namespace engine
