#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/tween/Ease.h"

namespace platform::tween {

namespace ease_detail {
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kBack = 1.70158f;

// `c ? a : b` without a branch, for values whose side is a coin toss from
// one tween to the next (the half of an in-out curve, the way of a yoyo).
inline float Pick(bool c, float a, float b) {
  const uint32_t m = 0u - uint32_t(c);
  return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & m) | (std::bit_cast<uint32_t>(b) & ~m));
}
inline double Pick(bool c, double a, double b) {
  const uint64_t m = 0u - uint64_t(c);
  return std::bit_cast<double>((std::bit_cast<uint64_t>(a) & m) | (std::bit_cast<uint64_t>(b) & ~m));
}

// Two tweens at once: the same operations, in the same order, on pairs,
// so that each half shows the bits the single form shows. A comparison of
// pairs gives a mask of all ones or all zeros per half.
using Float2 = float __attribute__((vector_size(8)));
using Mask2 = int32_t __attribute__((vector_size(8)));
inline Float2 Pick(Mask2 m, Float2 a, Float2 b) { return (Float2)(((Mask2)a & m) | ((Mask2)b & ~m)); }
template <class F>
inline F Splat(float x) {
  if constexpr (std::is_same_v<F, float>)
    return x;
  else
    return F{x, x};
}

// The curves that are plain arithmetic, and so run on pairs as well.
template <Ease E>
inline constexpr bool kPairCurve = E == Ease::Linear || E == Ease::InQuad || E == Ease::Unset || E == Ease::OutQuad ||
                                   E == Ease::InOutQuad || E == Ease::InCubic || E == Ease::OutCubic ||
                                   E == Ease::InBack || E == Ease::OutBack || E == Ease::InOutBack;

inline float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The curve inside (0, 1). The in-out polynomials work out both halves and
// pick one, so a lane of tweens at scattered phases runs without guessing.
template <Ease E, class F>
inline F Curve(F t) {
  static_assert(std::is_same_v<F, float> || kPairCurve<E>);
  if constexpr (E == Ease::Linear) {
    return t;
  } else if constexpr (E == Ease::InSine) {
    return 1.f - std::cos(t * kPi / 2.f);
  } else if constexpr (E == Ease::OutSine) {
    return std::sin(t * kPi / 2.f);
  } else if constexpr (E == Ease::InOutSine) {
    return -(std::cos(kPi * t) - 1.f) / 2.f;
  } else if constexpr (E == Ease::InQuad) {
    return t * t;
  } else if constexpr (E == Ease::Unset || E == Ease::OutQuad) {
    return t * (2.f - t);
  } else if constexpr (E == Ease::InOutQuad) {
    return Pick(t < 0.5f, 2.f * t * t, 1.f - 2.f * (1.f - t) * (1.f - t));
  } else if constexpr (E == Ease::InCubic) {
    return t * t * t;
  } else if constexpr (E == Ease::OutCubic) {
    const F u = t - 1.f;
    return u * u * u + 1.f;
  } else if constexpr (E == Ease::InOutCubic) {
    return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
  } else if constexpr (E == Ease::InBack) {
    return t * t * ((kBack + 1.f) * t - kBack);
  } else if constexpr (E == Ease::OutBack) {
    const F u = t - 1.f;
    return u * u * ((kBack + 1.f) * u + kBack) + 1.f;
  } else if constexpr (E == Ease::InOutBack) {
    constexpr float s = kBack * 1.525f;
    const F u = t * 2.f, v = u - 2.f;
    return Pick(u < 1.f, 0.5f * (u * u * ((s + 1.f) * u - s)), 0.5f * (v * v * ((s + 1.f) * v + s) + 2.f));
  } else if constexpr (E == Ease::InBounce) {
    return 1.f - OutBounce(1.f - t);
  } else if constexpr (E == Ease::OutBounce) {
    return OutBounce(t);
  } else {
    static_assert(E == Ease::InOutBounce);
    return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
  }
}
}  // namespace ease_detail

// One ease with its ends pinned: 0 and 1 map exactly onto 0 and 1. The
// tween lanes run one of these per lane; EaseAt picks one by value.
template <Ease E, class F = float>
inline F EaseOf(F t) {
  using ease_detail::Pick;
  using ease_detail::Splat;
  return Pick(t <= 0.f, Splat<F>(0.f), Pick(t >= 1.f, Splat<F>(1.f), ease_detail::Curve<E>(t)));
}

// Calls `fn` with the ease as a compile-time constant.
template <class Fn>
inline decltype(auto) WithEase(Ease ease, Fn&& fn) {
  switch (ease) {
    case Ease::Unset: return fn(std::integral_constant<Ease, Ease::Unset>{});
    case Ease::Linear: return fn(std::integral_constant<Ease, Ease::Linear>{});
    case Ease::InSine: return fn(std::integral_constant<Ease, Ease::InSine>{});
    case Ease::OutSine: return fn(std::integral_constant<Ease, Ease::OutSine>{});
    case Ease::InOutSine: return fn(std::integral_constant<Ease, Ease::InOutSine>{});
    case Ease::InQuad: return fn(std::integral_constant<Ease, Ease::InQuad>{});
    case Ease::OutQuad: return fn(std::integral_constant<Ease, Ease::OutQuad>{});
    case Ease::InOutQuad: return fn(std::integral_constant<Ease, Ease::InOutQuad>{});
    case Ease::InCubic: return fn(std::integral_constant<Ease, Ease::InCubic>{});
    case Ease::OutCubic: return fn(std::integral_constant<Ease, Ease::OutCubic>{});
    case Ease::InOutCubic: return fn(std::integral_constant<Ease, Ease::InOutCubic>{});
    case Ease::InBack: return fn(std::integral_constant<Ease, Ease::InBack>{});
    case Ease::OutBack: return fn(std::integral_constant<Ease, Ease::OutBack>{});
    case Ease::InOutBack: return fn(std::integral_constant<Ease, Ease::InOutBack>{});
    case Ease::InBounce: return fn(std::integral_constant<Ease, Ease::InBounce>{});
    case Ease::OutBounce: return fn(std::integral_constant<Ease, Ease::OutBounce>{});
    case Ease::InOutBounce: return fn(std::integral_constant<Ease, Ease::InOutBounce>{});
  }
  return fn(std::integral_constant<Ease, Ease::Linear>{});
}

// The ease curves by value; Evaluate is the same function out of line.
inline float EaseAt(Ease ease, float t) {
  return WithEase(ease, [t](auto e) { return EaseOf<decltype(e)::value>(t); });
}

}  // namespace platform::tween
