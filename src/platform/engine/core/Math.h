/*
 * Scalar helpers and small value types for vectors, colours, rotations and matrices. Rotations are
 * made from angles, axes or directions, combine by multiplication and turn vectors directly, and
 * TRS folds one into a matrix together with position and scale. Public angles are in degrees and
 * become radians just before the trigonometry. Many functions give near-zero lengths or angles a
 * branch of their own, because the general formula would divide by almost nothing.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.f;
  static constexpr float Rad2Deg = 180.f / PI;
  static constexpr float Epsilon = 1e-6f;
  // If the bounds are reversed, lo wins: Clamp(3, 5, 1) gives 5.
  static float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
  static float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
  static int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Also works on a falling range: InverseLerp(10, 0, 7.5) is -2.5 / -10 = 0.25. An empty range
  // gives 0 instead of dividing by zero.
  static float InverseLerp(float a, float b, float v) {
    return a == b ? 0.f : Clamp01((v - a) / (b - a));
  }
  // Lands exactly on the target once it is within reach, so it does not overshoot. A negative
  // maxDelta moves away from the target.
  static float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
  }
  // Shortest signed difference between two angles in degrees, in (-180, 180].
  static float DeltaAngle(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20.
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
  }
  // floor rounds down, so negative t wraps upwards: Repeat(-1, 3) is -1 + 3 = 2. The clamp catches
  // rounding at the ends.
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
  static float PingPong(float t, float length) {
    // Folds a period of twice the length into a rise and a fall: for length 3, t = 4 gives 3 - |4
    // - 3| = 2.
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
  }
  static bool Approximately(float a, float b) {
    // The tolerance is 1e-5 for small values and grows with the larger one above a magnitude of
    // 10; at 1000 it is 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-5f);
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve is flat at both ends, so motion eases in and out: 0.25 becomes 0.0625 * 2.5 =
    // 0.15625.
    t = t * t * (3.f - 2.f * t);
    return from + (to - from) * t;
  }
  // Smooth 2D gradient noise in [0, 1], as game engines offer for camera shake.
  static float PerlinNoise(float x, float y);

  // Where in [lo, hi] a function with one valley is lowest, by golden-section
  // search (closest points on curves and between shapes).
  template <class T, class F>
  static T GoldenSectionMin(F f, T lo, T hi, int iterations = 40) {
    // Each round keeps this share of the interval, and at this ratio one old probe lands where a
    // new one is needed. So f runs once per round after the first two calls, and 40 rounds shrink
    // the interval to about 4e-9 of its width.
    const T g = T(0.6180339887498949);
    T a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    auto fa = f(a), fb = f(b);
    for (int it = 0; it < iterations; ++it) {
      // A lower value at a means the valley lies left of b, so b becomes the upper end and the old
      // a serves as the new b. The other branch mirrors this.
      if (fa < fb) {
        hi = b;
        b = a;
        fb = fa;
        a = hi - g * (hi - lo);
        fa = f(a);
      } else {
        lo = a;
        a = b;
        fa = fb;
        b = lo + g * (hi - lo);
        fb = f(b);
      }
    }
    return (lo + hi) / T(2);
  }
};

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vector3&) const = default;
  // An index other than 0 or 1 reads z; there is no range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    // Vectors no longer than 1e-5 become zero instead of blowing up rounding noise. LookRotation
    // relies on this to recognise a missing direction.
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    // The order of arguments sets the sign: up cross forward is right, as LookRotation needs.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // The second test keeps a zero distance from being divided by when maxDelta is negative.
    if (m <= maxDelta || m < 1e-6f) return target;
    return cur + d / m * maxDelta;
  }
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vector4&) const = default;
};

// Defaults to opaque white. The arithmetic treats alpha like the other channels and does not
// clamp, so results may leave 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// Rotations follow the usual game-engine convention: left-handed, Y up, Z
// forward; Euler angles in degrees applied Z, then X, then Y.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Quaternion&) const = default;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // The right factor acts first: (a * b) * v equals a * (b * v). Swapping the factors generally
  // gives another rotation.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // A shorter form of q * v * inverse(q) using two cross products. It holds only for a unit
  // quaternion; another length would distort the vector.
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
  }
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
  }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Flipping the vector part inverts only a unit quaternion, as there is no division by the
  // squared length.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about up gives y = w = 0.7071.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  static Quaternion Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix elements needed for the Y-X-Z decomposition.
    float m12 = 2.f * (q.y * q.z - q.w * q.x);
    // This is the sine of the X angle. Rounding can push it slightly past 1, where asin would
    // return NaN, hence the clamp.
    float sx = Mathf::Clamp(-m12, -1.f, 1.f);
    float ex = std::asin(sx);
    float ey, ez;
    // Within about 0.8 degrees of straight up or down, the Y and Z turns share one axis and both
    // atan2 calls below would get arguments near zero. The other branch sets Z to 0 and lets Y
    // carry the whole turn.
    if (std::fabs(sx) < 0.9999f) {
      float m02 = 2.f * (q.x * q.z + q.w * q.y);
      float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
      float m10 = 2.f * (q.x * q.y + q.w * q.z);
      float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
      ey = std::atan2(m02, m22);
      ez = std::atan2(m10, m11);
    } else {
      float m20 = 2.f * (q.x * q.z - q.w * q.y);
      float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
      ey = std::atan2(-m20, m00);
      ez = 0.f;
    }
    auto wrap = [](float r) {
      float d = std::fmod(r * Mathf::Rad2Deg, 360.f);
      // fmod keeps the sign, so -90 becomes 270. Values just under 360 are then read as 0, so that
      // tiny negative noise does not show as a full turn.
      if (d < 0) d += 360.f;
      if (d >= 359.9999f) d = 0.f;
      return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
  }
  // Turns Z exactly onto forward, while up is only a hint: the true up axis is recomputed from the
  // other two so that all three are perpendicular.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up()) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-8f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // When up is parallel to f their cross product vanishes, so world forward replaces it. Looking
    // straight up with the default up gives r = (-1, 0, 0).
    if (r.sqrMagnitude() < 1e-8f) r = Vector3::Cross(Vector3::forward(), f);
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes its square root for a component that is clearly not zero, and s is four
    // times that component. Identity has a trace of 3, so s = 4 and w = 1; a half turn about Y has
    // a trace of -1 and takes the m11 branch, with y = 1.
    if (tr > 0) {
      float s = std::sqrt(tr + 1.f) * 2.f;
      q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
      float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
      q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
      float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
      q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
      float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
      q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
  }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation. Flipping one when the dot product is negative makes the
    // blend take the shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(th) approaches zero, so a straight blend, normalised again,
    // replaces the division.
    if (d > 0.9995f) {
      return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                        a.w + (b.w - a.w) * t}.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    // The weights keep the turning speed even. For rotations 90 degrees apart, th is 45 degrees
    // and both weights at t = 0.5 are about 0.541.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return Slerp(a, b, t); }
  static float Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as equal, and the cap keeps acos in range. Angles
    // below about 0.16 degrees come out as 0.
    float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.f);
    return d > 0.999999f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
  }
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float a = Angle(from, to);
    // Angle reports 0 for very close rotations, so this both snaps to the target and avoids
    // dividing by zero.
    if (a < 1e-4f) return to;
    // The step becomes a share of the remaining angle: 10 of 40 degrees is t = 0.25. The cap at 1
    // prevents overshoot.
    return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / a));
  }
  static Quaternion FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product below vanishes and any perpendicular axis will do.
    // Up is tried when a lies along the X axis, where the first cross product is zero.
    if (d < -0.999999f) {
      Vector3 axis = Vector3::Cross(Vector3::right(), a);
      if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
      return AngleAxis(180.f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Adding 1 to the cosine yields the half-angle quaternion without trigonometry: perpendicular
    // inputs give (c, 1), which normalises to a 90 degree turn.
    return Quaternion{c.x, c.y, c.z, 1.f + d}.normalized();
  }
};

// Column-major 4x4 matrix (m[col*4+row]), used for world transforms and the renderer.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  static Matrix4x4 identity() { return {}; }
  // Points are scaled first, then rotated, then moved. The first three columns are the rotated,
  // scaled axes, and the bottom row stays 0, 0, 0, 1 from the default.
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 o;
    Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
    o.at(0, 0) = cx.x; o.at(1, 0) = cx.y; o.at(2, 0) = cx.z;
    o.at(0, 1) = cy.x; o.at(1, 1) = cy.y; o.at(2, 1) = cy.z;
    o.at(0, 2) = cz.x; o.at(1, 2) = cz.y; o.at(2, 2) = cz.z;
    o.at(0, 3) = t.x; o.at(1, 3) = t.y; o.at(2, 3) = t.z;
    return o;
  }
  // With column vectors the right matrix acts first, so a parent's matrix goes on the left of its
  // child's.
  Matrix4x4 operator*(const Matrix4x4& b) const {
    Matrix4x4 o;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(r, k) * b.at(k, c);
        o.at(r, c) = s;
      }
    return o;
  }
  // Treats p as having w = 1 and ignores the bottom row, so there is no perspective divide.
  Vector3 MultiplyPoint(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  // Leaves out the translation column, as suits directions and offsets. Scale still applies, so a
  // unit vector may change length.
  Vector3 MultiplyVector(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z, at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z,
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z};
  }
};

}  // namespace engine
