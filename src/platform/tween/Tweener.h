#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/core/Math.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// Arithmetic on the value types a tweener can animate.
template <class T>
struct TweenValue;
template <>
struct TweenValue<float> {
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Scale(float a, double s) { return float(a * s); }
};
template <>
struct TweenValue<engine::Vector3> {
  using V = engine::Vector3;
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Scale(V a, double s) { return {float(a.x * s), float(a.y * s), float(a.z * s)}; }
};
template <>
struct TweenValue<engine::Color> {
  using C = engine::Color;
  static C Add(C a, C b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static C Sub(C a, C b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static C Scale(C a, double s) { return {float(a.r * s), float(a.g * s), float(a.b * s), float(a.a * s)}; }
};

// Animates one value through a getter and a setter: from the value found
// when the tween starts to the end value (or by it, when relative).
template <class T>
class Tweener : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  Tweener(Getter get, Setter set, T end, float duration)
      : get_(std::move(get)), set_(std::move(set)), endArg_(end) {
    SetDuration(duration);
  }

  T startValue() const { return start_; }
  T endValue() const { return end_; }
  // Changes the end value; a started tweener keeps its start value.
  void ChangeEndValue(T end) {
    endArg_ = end;
    if (started_) Resolve();
  }

 protected:
  void Startup() override {
    found_ = get_ ? get_() : T{};
    Resolve();
  }
  void Apply(float eased, int64_t loop) override {
    if (!set_) return;
    using V = TweenValue<T>;
    if (loop == 0 && eased == 1.f) return set_(end_);
    if (loop == 0 && eased == 0.f) return set_(start_);
    T base = loop == 0 ? start_ : V::Add(start_, V::Scale(change_, double(loop)));
    set_(V::Add(base, V::Scale(change_, eased)));
  }

 private:
  void Resolve() {
    using V = TweenValue<T>;
    start_ = found_;
    end_ = isRelative() ? V::Add(found_, endArg_) : endArg_;
    if (isFrom()) std::swap(start_, end_);
    change_ = V::Sub(end_, start_);
  }

  Getter get_;
  Setter set_;
  T endArg_{};
  T found_{}, start_{}, end_{}, change_{};
};

// Generic tweens of anything reachable by a getter and a setter. Adds the
// tween to the running manager.
template <class T>
std::shared_ptr<Tweener<T>> To(std::type_identity_t<std::function<T()>> get,
                               std::type_identity_t<std::function<void(const T&)>> set, T end, float duration);

extern template std::shared_ptr<Tweener<float>> To<float>(std::function<float()>, std::function<void(const float&)>,
                                                          float, float);
extern template std::shared_ptr<Tweener<engine::Vector3>> To<engine::Vector3>(
    std::function<engine::Vector3()>, std::function<void(const engine::Vector3&)>, engine::Vector3, float);
extern template std::shared_ptr<Tweener<engine::Color>> To<engine::Color>(
    std::function<engine::Color()>, std::function<void(const engine::Color&)>, engine::Color, float);

}  // namespace platform::tween
