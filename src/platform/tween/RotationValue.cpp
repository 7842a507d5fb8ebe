#include "platform/tween/RotationValue.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/core/Transform.h"

namespace platform::tween {
using engine::Quaternion;
using engine::Vector3;

void RotationValue::Resolve(const engine::Transform* t, Vector3 endArg, bool relative, bool from) {
  startQ = local ? t->localRotation() : t->rotation();
  startE = startQ.eulerAngles();
  switch (mode) {
    case RotateMode::Fast: {
      endQ = Quaternion::Euler(relative ? startE + endArg : endArg);
      if (from) std::swap(startQ, endQ);
      Quaternion d = endQ * Quaternion::Inverse(startQ);
      if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
      float half = std::acos(std::min(1.f, d.w));
      float s = std::sin(half);
      angle = 2.f * half * engine::Mathf::Rad2Deg;
      axis = s > 1e-6f ? Vector3{d.x / s, d.y / s, d.z / s} : Vector3::up();
      break;
    }
    case RotateMode::FastBeyond360:
      endE = relative ? startE + endArg : endArg;
      if (from) std::swap(startE, endE);
      spinY = startE.x == endE.x && startE.z == endE.z;
      if (spinY) fixedXZ = Quaternion::AngleAxis(startE.x, Vector3::right()) * Quaternion::AngleAxis(startE.z, Vector3::forward());
      break;
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
      endE = endArg;
      break;
  }
}

Quaternion RotationValue::At(float e, int64_t loop) const {
  const bool exactStart = loop == 0 && e == 0.f, exactEnd = loop == 0 && e == 1.f;
  const float k = float(double(loop) + e);
  Quaternion q;
  switch (mode) {
    case RotateMode::Fast:
      q = exactEnd ? endQ : exactStart ? startQ : Quaternion::AngleAxis(angle * k, axis) * startQ;
      break;
    case RotateMode::FastBeyond360:
      if (spinY && !exactEnd)
        q = Quaternion::AngleAxis(startE.y + (endE.y - startE.y) * k, Vector3::up()) * fixedXZ;
      else
        q = Quaternion::Euler(exactEnd ? endE : startE + (endE - startE) * k);
      break;
    case RotateMode::WorldAxisAdd:
      q = exactStart ? startQ : Quaternion::Euler(endE * k) * startQ;
      break;
    case RotateMode::LocalAxisAdd:
      q = exactStart ? startQ : startQ * Quaternion::Euler(endE * k);
      break;
  }
  return q;
}

void RotationValue::Show(engine::Transform* t, Quaternion q) const {
  if (local)
    t->SetLocalRotation(q);
  else
    t->SetRotation(q);
}

}  // namespace platform::tween
