#include "tram/LookAt.h"

#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

void LookAt::Awake() { instance = this; }
void LookAt::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void LookAt::Start() { target = engine::GameObject::FindWithTag("Player"); }

void LookAt::Update() {
  if (!target) return;
  float dt = engine::Time::deltaTime;
  Vector3 to = target->transform()->position() - transform()->position();
  // At almost zero distance there is no direction to look in, so the turn is skipped.
  if (_startLooking && to.sqrMagnitude() > 1e-8f) {
    Quaternion want = Quaternion::LookRotation(to);
    Quaternion now = transform()->rotation();
    // The curve's value is the largest step in degrees. With the default curve, speedRot 1 and a
    // 0.02 s frame it is 1.8.
    if (!(now == want)) transform()->SetRotation(Quaternion::RotateTowards(now, want, rotCurve.Evaluate(speedRot * dt)));
  }
  if (_startRotation) {
    // Orbit about the world up axis through the target.
    Vector3 pivot = target->transform()->position();
    Quaternion q = Quaternion::AngleAxis(speedMod * dt, Vector3::up());
    // Position and rotation take the same q, so the orbit keeps the target at the same angle in
    // view.
    transform()->SetPosition(pivot + q * (transform()->position() - pivot));
    transform()->SetRotation(q * transform()->rotation());
  }
}

void LookAt::Reflect(engine::TypeBuilder<LookAt>& t) {
  t.field<&LookAt::_startLooking>()
      .field<&LookAt::_startRotation>()
      .field<&LookAt::speedRot>()
      .field<&LookAt::speedMod>()
      .field<&LookAt::rotCurve>()
      .op<&LookAt::StartLooking>()
      .op<&LookAt::StartRotation>();
}

TL_REGISTER_TYPE(LookAt)
