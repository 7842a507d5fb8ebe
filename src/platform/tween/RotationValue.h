#pragma once
#include <cstdint>

#include "platform/engine/core/Math.h"
#include "platform/tween/TransformTweens.h"

namespace platform::tween {

// A rotation tween's resolved values and how it shows a point of its run:
// shared by the tween's own tick and the lane, so both write the same bits.
struct RotationValue {
  RotateMode mode = RotateMode::Fast;
  bool local = true;
  engine::Quaternion startQ, endQ;
  engine::Vector3 startE, endE, axis;
  float angle = 0;
  // FastBeyond360 turning about Y alone (the usual spin): the X and Z turns
  // are fixed, so only the Y one is worked out on each frame.
  bool spinY = false;
  engine::Quaternion fixedXZ;
  // ... and none at all for an upright object: the Y turn is the rotation.
  bool upright = false;

  // Reads the start from `t` and resolves the end (`endArg` relative to it
  // or absolute; swapped for From tweens).
  void Resolve(const engine::Transform* t, engine::Vector3 endArg, bool relative, bool from);
  // Shows fraction `e` (eased) of loop `loop` on `t`: the rotation At it,
  // then Shown.
  void Apply(engine::Transform* t, float e, int64_t loop) const { Show(t, At(e, loop)); }
  engine::Quaternion At(float e, int64_t loop) const;
  void Show(engine::Transform* t, engine::Quaternion q) const;
};

// Inline, so that the lanes' loops work them out in place.
inline engine::Quaternion RotationValue::At(float e, int64_t loop) const {
  const bool exactStart = loop == 0 && e == 0.f, exactEnd = loop == 0 && e == 1.f;
  const float k = float(double(loop) + e);
  engine::Quaternion q;
  switch (mode) {
    case RotateMode::Fast:
      q = exactEnd ? endQ : exactStart ? startQ : engine::Quaternion::AngleAxis(angle * k, axis) * startQ;
      break;
    case RotateMode::FastBeyond360:
      if (spinY && !exactEnd) {
        const engine::Quaternion turn =
            engine::Quaternion::AngleAxis(startE.y + (endE.y - startE.y) * k, engine::Vector3::up());
        q = upright ? turn : turn * fixedXZ;
      } else {
        q = engine::Quaternion::Euler(exactEnd ? endE : startE + (endE - startE) * k);
      }
      break;
    case RotateMode::WorldAxisAdd:
      q = exactStart ? startQ : engine::Quaternion::Euler(endE * k) * startQ;
      break;
    case RotateMode::LocalAxisAdd:
      q = exactStart ? startQ : startQ * engine::Quaternion::Euler(endE * k);
      break;
  }
  return q;
}

inline void RotationValue::Show(engine::Transform* t, engine::Quaternion q) const {
  if (local)
    t->SetLocalRotation(q);
  else
    t->SetRotation(q);
}

}  // namespace platform::tween
