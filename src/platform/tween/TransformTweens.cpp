/*
 * Provides the tweens that move, scale, rotate, punch and hop a transform. Each public function
 * picks a channel, axis or kind and passes through Register, which ties the tween to its transform
 * and hands it to the manager. A tween reads its start value in Startup, not when it is made, and
 * Apply then writes the value for an eased fraction and a loop number. Move, scale and rotation
 * tweens can also hand their resolved values to a lane. The transform is held through a Ref and
 * looked up again on each call, and nothing is written once that lookup gives null.
 */
#include "platform/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Debug.h"
#include "platform/tween/RotationValue.h"
#include "platform/tween/TweenLanes.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {
namespace {
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// A tween without a transform is handed back already dead, so chained calls
// on it stay harmless.
TweenPtr Register(TweenPtr t, Transform* target) {
  if (!target) {
    engine::Debug::LogWarning("Tween: a transform tween was asked for without a transform; nothing will move");
    t->KillQuietly();
    return t;
  }
  // Tick checks this target on every update and ends the tween quietly once the transform is gone.
  t->SetTarget(target);
  TweenManager::Get().Add(t);
  return t;
}

// Moves or scales a transform: one axis of a position or the whole vector.
// Runs in the manager's lanes whenever it is simply playing.
class TransformTweener : public Tween {
 public:
  // axis -1: the whole vector.
  TransformTweener(Transform* t, TransformChannel channel, int axis, Vector3 end, float duration)
      : tr_(t), channel_(channel), axis_(axis), endArg_(end) {
    SetDuration(duration);
  }

 protected:
  void Startup() override {
    Transform* t = tr_.get();
    found_ = t ? Read(t) : Vector3{};
    start_ = found_;
    // The end is resolved against the value found now, so a relative tween adds to wherever the
    // transform has got to by the time it starts.
    end_ = isRelative() ? found_ + endArg_ : endArg_;
    if (axis_ >= 0) {
      // Only the tweened axis moves; the others are read again on every write.
      for (int k = 0; k < 3; ++k)
        if (k != axis_) end_[k] = start_[k];
    }
    // A From tween begins at the given value and ends at the one found. The swap comes after the
    // relative sum and the axis fill, both of which need the found value.
    if (isFrom()) std::swap(start_, end_);
    change_ = end_ - start_;
  }
  // Both ends of loop 0 are written from the stored values, because start plus change can miss the
  // end by a rounding error. In later loops the base has moved on: from 2 to 5, halfway through
  // loop 2, the base is 2 + 3 * 2 = 8 and the value 9.5.
  void Apply(float eased, int64_t loop) override {
    Transform* t = tr_.get();
    if (!t) return;
    Vector3 base = BaseOf(loop);
    // For a single axis the other two are read back and written unchanged, so separate tweens can
    // drive X and Y of the same position together.
    Vector3 v = axis_ >= 0 ? Read(t) : Vector3{};
    for (int k = 0; k < 3; ++k) {
      if (axis_ >= 0 && k != axis_) continue;
      if (loop == 0 && eased == 1.f)
        v[k] = end_[k];
      else if (loop == 0 && eased == 0.f)
        v[k] = start_[k];
      else
        v[k] = base[k] + float(change_[k] * double(eased));
    }
    Write(t, v);
  }
  bool EnterLane(TweenLanes& lanes, const LaneClock& c) override {
    Transform* t = tr_.get();
    // A child of a sequence (owner set) is turned down and stays on the full tick, and so is a
    // tween whose target was changed to some other object than the transform it moves.
    if (!t || c.owner || target() != t->handle()) return false;
    Vector3 base = BaseOf(c.loop);
    if (axis_ >= 0)
      lanes.AddAxis(*this, t, channel_, axis_, c, base[axis_], change_[axis_], start_[axis_], end_[axis_]);
    else
      lanes.AddVector(*this, t, channel_, c, base, change_, start_, end_);
    return true;
  }

 private:
  // The start value of a loop, shifted by one full change for each loop before it. The product is
  // taken in double, so high loop numbers lose less precision. Tween::Render passes a loop above 0
  // for Incremental tweens alone.
  Vector3 BaseOf(int64_t loop) const {
    if (loop == 0) return start_;
    const double l = double(loop);
    return {start_.x + float(change_.x * l), start_.y + float(change_.y * l), start_.z + float(change_.z * l)};
  }
  Vector3 Read(const Transform* t) const {
    switch (channel_) {
      case TransformChannel::LocalPosition: return t->localPosition();
      case TransformChannel::Position: return t->position();
      case TransformChannel::LocalScale: return t->localScale();
    }
    return {};
  }
  void Write(Transform* t, Vector3 v) const {
    switch (channel_) {
      case TransformChannel::LocalPosition: t->SetLocalPosition(v); return;
      case TransformChannel::Position: t->SetPosition(v); return;
      case TransformChannel::LocalScale: t->SetLocalScale(v); return;
    }
  }

  Ref<Transform> tr_;
  TransformChannel channel_;
  int axis_;
  Vector3 endArg_;
  Vector3 found_, start_, end_, change_;
};

TweenPtr TweenV3(Transform* t, Vector3 end, float duration, TransformChannel channel) {
  return Register(std::make_shared<TransformTweener>(t, channel, -1, end, duration), t);
}

TweenPtr TweenAxis(Transform* t, int axis, float end, float duration, TransformChannel channel) {
  // The zeros left on the other axes are never used as ends; Startup replaces them with the start
  // values.
  Vector3 e{};
  e[axis] = end;
  return Register(std::make_shared<TransformTweener>(t, channel, axis, e, duration), t);
}

// Turns a transform by way of a RotationValue, which Startup resolves and which both Apply and the
// lane show. Startup must run first, as the value holds no usable start or end before it.
class RotationTweener : public Tween {
 public:
  RotationTweener(Transform* t, bool local, Vector3 end, float duration, RotateMode mode) : tr_(t), endArg_(end) {
    value_.local = local;
    value_.mode = mode;
    SetDuration(duration);
  }

 protected:
  void Startup() override {
    if (Transform* t = tr_.get()) value_.Resolve(t, endArg_, isRelative(), isFrom());
  }
  void Apply(float e, int64_t loop) override {
    if (Transform* t = tr_.get()) value_.Apply(t, e, loop);
  }
  bool EnterLane(TweenLanes& lanes, const LaneClock& c) override {
    Transform* t = tr_.get();
    if (!t || target() != t->handle()) return false;
    // Unlike the move and scale tweens, this one can run in a lane as a sequence's child; the lane
    // entry is then made for the sequence, which owns the clock.
    lanes.AddRotation(c.owner ? *c.owner : *this, t, c, value_);
    return true;
  }

 private:
  Ref<Transform> tr_;
  Vector3 endArg_;
  RotationValue value_;
};

enum class PunchKind { Position, Rotation, Scale };

// Swings one local value around where it started. The loop number, the relative setting and From
// are not used, so every loop shakes around the same start.
class PunchTweener : public Tween {
 public:
  PunchTweener(Transform* t, PunchKind kind, Vector3 punch, float duration, int vibrato, float elasticity)
      : tr_(t), kind_(kind), punch_(punch) {
    SetDuration(duration);
    // Turns a rate per second into swings over the whole run: 10 per second for 0.5 seconds gives
    // 5. At least one is kept, so that a very short punch still moves.
    oscillations_ = std::max(1.f, float(vibrato) * duration);
    elasticity_ = std::clamp(elasticity, 0.f, 1.f);
  }

 protected:
  void Startup() override {
    Transform* t = tr_.get();
    if (!t) return;
    startV_ = kind_ == PunchKind::Position ? t->localPosition() : t->localScale();
    startQ_ = t->localRotation();
  }
  void Apply(float e, int64_t) override {
    Transform* t = tr_.get();
    if (!t) return;
    float s = PunchShape(e, oscillations_, elasticity_);
    switch (kind_) {
      case PunchKind::Position:
        // A shape of exactly 0 writes the stored start itself, which leaves no rounding drift once
        // the punch has settled.
        t->SetLocalPosition(s == 0.f ? startV_ : startV_ + punch_ * s);
        break;
      case PunchKind::Scale:
        t->SetLocalScale(s == 0.f ? startV_ : startV_ + punch_ * s);
        break;
      case PunchKind::Rotation:
        // The offset is multiplied on the right, so it turns about the object's own axes.
        t->SetLocalRotation(s == 0.f ? startQ_ : startQ_ * Quaternion::Euler(punch_ * s));
        break;
    }
  }

 private:
  Ref<Transform> tr_;
  PunchKind kind_;
  Vector3 punch_, startV_;
  Quaternion startQ_;
  float oscillations_ = 1, elasticity_ = 1;
};

// Carries a transform along a straight line and adds a row of equal parabolas to its height.
class JumpTweener : public Tween {
 public:
  JumpTweener(Transform* t, bool local, Vector3 end, float power, int jumps, float duration)
      : tr_(t), local_(local), endArg_(end), power_(power), jumps_(std::max(1, jumps)) {
    SetDuration(duration);
  }

 protected:
  void Startup() override {
    Transform* t = tr_.get();
    if (!t) return;
    start_ = local_ ? t->localPosition() : t->position();
    end_ = isRelative() ? start_ + endArg_ : endArg_;
    if (isFrom()) std::swap(start_, end_);
  }
  void Apply(float e, int64_t loop) override {
    Transform* t = tr_.get();
    if (!t) return;
    Vector3 p;
    // The end is written as stored, free of rounding. Later incremental loops go through the other
    // branch, where loop + e carries the line on past the end.
    if (loop == 0 && e == 1.f) {
      p = end_;
    } else {
      Vector3 change = end_ - start_;
      p = start_ + change * float(double(loop) + e);
      float x = e * float(jumps_);
      // Picks the hop and the fraction u within it. With 2 jumps, e = 0.25 gives x = 0.5, hop 0
      // and u = 0.5, the top of the first hop. At e = 1 the clamp keeps hop at 1, so u is 1 and
      // the height 0 and no third hop begins.
      float hop = std::clamp(std::floor(x), 0.f, float(jumps_ - 1));
      float u = x - hop;
      // 4u(1 - u) is 0 at both ends of a hop and 1 in its middle, so power_ is the full height.
      p.y += power_ * 4.f * u * (1.f - u);
    }
    if (local_)
      t->SetLocalPosition(p);
    else
      t->SetPosition(p);
  }

 private:
  Ref<Transform> tr_;
  bool local_;
  Vector3 endArg_, start_, end_;
  float power_;
  int jumps_;
};

TweenPtr Rotate(Transform* t, bool local, Vector3 end, float duration, RotateMode mode) {
  return Register(std::make_shared<RotationTweener>(t, local, end, duration, mode), t);
}
TweenPtr Punch(Transform* t, PunchKind kind, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Register(std::make_shared<PunchTweener>(t, kind, punch, duration, vibrato, elasticity), t);
}
TweenPtr Jump(Transform* t, bool local, Vector3 end, float power, int jumps, float duration) {
  return Register(std::make_shared<JumpTweener>(t, local, end, power, jumps, duration), t);
}
}  // namespace

// A sine wave that fades out in a straight line, with its negative half scaled by elasticity. With
// one oscillation and elasticity 0.5, t = 0.25 gives 0.75 and t = 0.75 gives -1 * 0.5 * 0.25 =
// -0.125. The early return makes the ends exactly 0, which sin would not.
float PunchShape(float t, float oscillations, float elasticity) {
  if (t <= 0.f || t >= 1.f) return 0.f;
  float wave = std::sin(2.f * engine::Mathf::PI * oscillations * t);
  if (wave < 0) wave *= elasticity;
  return (1.f - t) * wave;
}

TweenPtr DOMove(Transform* t, Vector3 end, float duration) {
  return TweenV3(t, end, duration, TransformChannel::Position);
}
TweenPtr DOLocalMove(Transform* t, Vector3 end, float duration) {
  return TweenV3(t, end, duration, TransformChannel::LocalPosition);
}
TweenPtr DOMoveX(Transform* t, float end, float duration) {
  return TweenAxis(t, 0, end, duration, TransformChannel::Position);
}
TweenPtr DOMoveY(Transform* t, float end, float duration) {
  return TweenAxis(t, 1, end, duration, TransformChannel::Position);
}
TweenPtr DOMoveZ(Transform* t, float end, float duration) {
  return TweenAxis(t, 2, end, duration, TransformChannel::Position);
}
TweenPtr DOLocalMoveX(Transform* t, float end, float duration) {
  return TweenAxis(t, 0, end, duration, TransformChannel::LocalPosition);
}
TweenPtr DOLocalMoveY(Transform* t, float end, float duration) {
  return TweenAxis(t, 1, end, duration, TransformChannel::LocalPosition);
}
TweenPtr DOLocalMoveZ(Transform* t, float end, float duration) {
  return TweenAxis(t, 2, end, duration, TransformChannel::LocalPosition);
}
TweenPtr DOScale(Transform* t, Vector3 end, float duration) {
  return TweenV3(t, end, duration, TransformChannel::LocalScale);
}
TweenPtr DOScale(Transform* t, float end, float duration) { return DOScale(t, Vector3{end, end, end}, duration); }
TweenPtr DORotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
  return Rotate(t, false, endEuler, duration, mode);
}
TweenPtr DOLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
  return Rotate(t, true, endEuler, duration, mode);
}
TweenPtr DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Punch(t, PunchKind::Position, punch, duration, vibrato, elasticity);
}
TweenPtr DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Punch(t, PunchKind::Rotation, punch, duration, vibrato, elasticity);
}
TweenPtr DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Punch(t, PunchKind::Scale, punch, duration, vibrato, elasticity);
}
TweenPtr DOJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration) {
  return Jump(t, false, end, jumpPower, numJumps, duration);
}
TweenPtr DOLocalJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration) {
  return Jump(t, true, end, jumpPower, numJumps, duration);
}

}  // namespace platform::tween
