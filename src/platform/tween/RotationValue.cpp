/*
 * Turns a rotation tween's end angles into the start and end values that At() works from, with a
 * different set of fields filled for each mode.
 */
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
      // A quaternion and its negation are the same rotation. Keeping w at 0 or above holds the
      // half angle to 90 degrees, which gives the short way: an end 270 degrees ahead about Y
      // becomes 90 degrees the other way.
      if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
      float half = std::acos(std::min(1.f, d.w));
      float s = std::sin(half);
      angle = 2.f * half * engine::Mathf::Rad2Deg;
      // With almost no turn the division would blow up; the angle is then near 0, so up serves as
      // well as any axis.
      axis = s > 1e-6f ? Vector3{d.x / s, d.y / s, d.z / s} : Vector3::up();
      break;
    }
    case RotateMode::FastBeyond360:
      endE = relative ? startE + endArg : endArg;
      if (from) std::swap(startE, endE);
      spinY = startE.x == endE.x && startE.z == endE.z;
      if (spinY) fixedXZ = Quaternion::AngleAxis(startE.x, Vector3::right()) * Quaternion::AngleAxis(startE.z, Vector3::forward());
      upright = spinY && fixedXZ == Quaternion::identity();
      break;
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
      endE = endArg;
      break;
  }
}

}  // namespace platform::tween
