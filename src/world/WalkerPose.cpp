#include "world/WalkerPose.h"

#include <cmath>
#include <numbers>

#include "platform/engine/time/Time.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
void Swing(const engine::Ref<engine::Transform>& limb, float degrees) {
  if (auto* t = limb.get()) t->SetLocalRotation(Quaternion::Euler(degrees, 0, 0));
}
void Raise(const engine::Ref<engine::Transform>& limb, float degrees) {
  if (auto* t = limb.get()) t->SetLocalRotation(Quaternion::Euler(0, 0, degrees));
}
}  // namespace

void WalkerPose::Update() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return;
  // The phase is in radians: at 1.8 steps per second a 1/60 s frame adds about 0.19, and 2 pi is
  // one full swing forth and back.
  phase_ += engine::Time::deltaTime * stepsPerSecond * 2 * std::numbers::pi_v<float>;
  float s = std::sin(phase_);
  bool hit = animator->HasParameter("Hited") && animator->GetBool("Hited");
  bool cheer = animator->HasParameter("IsDrop") && animator->GetBool("IsDrop");
  bool walk = animator->GetBool("Iswalk");
  if (auto* b = body.get()) {
    b->SetLocalRotation(Quaternion::Euler(hit ? -85.f : 0.f, 0, 0));
    // The absolute value keeps the hop at or above ground level and gives two hops per sine
    // period.
    b->SetLocalPosition({0, cheer ? 0.25f * std::abs(s) : 0.f, 0});
  }
  if (hit || (!walk && !cheer)) {
    // Zeroed explicitly, or the limbs would freeze in their last swing.
    for (auto* limb : {&legLeft, &legRight, &armLeft, &armRight}) Swing(*limb, 0);
    return;
  }
  if (cheer) {
    Swing(legLeft, 0);
    Swing(legRight, 0);
    Raise(armLeft, 150.f + 15 * s);
    Raise(armRight, -150.f - 15 * s);
    return;
  }
  Swing(legLeft, swingDegrees * s);
  Swing(legRight, -swingDegrees * s);
  // Each arm goes against the leg of its side, at 0.8 of the angle: 28 degrees for a 35 degree leg
  // swing.
  Swing(armLeft, -swingDegrees * 0.8f * s);
  Swing(armRight, swingDegrees * 0.8f * s);
}

void WalkerPose::Reflect(engine::TypeBuilder<WalkerPose>& t) {
  t.field<&WalkerPose::legLeft>()
      .field<&WalkerPose::legRight>()
      .field<&WalkerPose::armLeft>()
      .field<&WalkerPose::armRight>()
      .field<&WalkerPose::body>()
      .field<&WalkerPose::swingDegrees>()
      .field<&WalkerPose::stepsPerSecond>();
}

TL_REGISTER_TYPE(WalkerPose)
