#include "world/MaganetEffect.h"

#include <cmath>
#include <numbers>

#include "platform/engine/core/Math.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/physics/Collider.h"

using engine::Vector3;

void MaganetEffect::OnTriggerEnter(engine::Collider* other) {
  if (other && other->CompareTag(Pickup)) OnHitTram(other->transform());
}

void MaganetEffect::OnHitTram(engine::Transform* pickup) {
  if (pickup) StartCoroutine(LerpPickup(pickup));
}

engine::Routine MaganetEffect::LerpPickup(engine::Ref<engine::Transform> pickup) {
  while (!target) co_await engine::NextFrame{};
  if (!pickup) co_return;
  Vector3 start = pickup->position();
  float elapsed = 0;
  while (elapsed < Duration) {
    elapsed += engine::Time::unscaledDeltaTime;
    float t = Duration > 0 ? elapsed / Duration : 1.f;
    // These two members are shared by all flights, but are set and used before the next co_await,
    // so flights do not mix.
    sinCurve = std::sin(std::numbers::pi_v<float> * t);
    JumpOffset = jumpFactor * sinCurve;
    engine::Transform* coin = pickup.get();
    if (!coin || !target) co_return;  // taken on the way
    // The target is read again each frame because it may move. The lift is scaled by t as well: at
    // t 0.5 with jumpFactor 2 the end is raised by 2 and the coin by 1.
    Vector3 end = target->position() + Vector3(0, JumpOffset, 0);
    coin->SetPosition(start + (end - start) * engine::Mathf::Clamp01(t));
    co_await engine::NextFrame{};
  }
}

void MaganetEffect::Reflect(engine::TypeBuilder<MaganetEffect>& t) {
  t.field<&MaganetEffect::target>()
      .field<&MaganetEffect::jumpFactor>()
      .field<&MaganetEffect::Duration>()
      .op<&MaganetEffect::OnHitTram>();
}

TL_REGISTER_TYPE(MaganetEffect)
