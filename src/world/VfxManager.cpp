#include "world/VfxManager.h"

#include <algorithm>

#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Time.h"
#include "tram/TramColliderRef.h"
#include "tram/TramPlayerManager.h"
#include "world/WorldLinks.h"

using engine::Vector3;

void VfxManager::Awake() { instance = this; }
void VfxManager::OnDestroy() {
  // Clears the pointer only while it still names this object, so a manager that woke later and
  // took over stays registered.
  if (instance.get() == this) instance = nullptr;
}

void VfxManager::ProShieldVfx(engine::Transform* InitPosition) {
  if (!InitPosition) return;
  StartCoroutine(PlayShield(InitPosition));
}

engine::Routine VfxManager::PlayShield(engine::Ref<engine::Transform> at) {
  ++runningShields_;
  engine::Ref<engine::GameObject> bubble;
  if (SheildVFX && at) {
    engine::GameObject* b = engine::Instantiate(SheildVFX, at.get());
    if (b) b->transform()->SetPositionAndRotation(at->position(), at->rotation());
    bubble = b;
  }
  co_await engine::NextFrame{};
  world_links::PlaySfx(20, 0);
  const float warnFor = std::min(1.f, shieldSeconds);
  shieldEndsAt_ = std::max(shieldEndsAt_, engine::Time::time + double(shieldSeconds));
  co_await engine::WaitForSeconds(shieldSeconds - warnFor);
  // The last second: the bubble blinks, faster towards its end.
  for (float left = warnFor; left > 0.f;) {
    const float beat = left > 0.5f ? 0.125f : 0.0625f;
    if (auto* b = bubble.get()) {
      engine::Transform* shell = b->transform()->Find("Bubble");
      engine::GameObject* blink = shell ? shell->gameObject() : b;
      blink->SetActive(!blink->activeSelf());
    }
    co_await engine::WaitForSeconds(std::min(beat, left));
    left -= beat;
  }
  DestroyShieldVfx(bubble.get());
  // A shield still running keeps the tram untouchable and its button used.
  if (--runningShields_ > 0) co_return;
  auto* m = TramPlayerManager::Instance.get();
  engine::GameObject* tram = m ? m->MainTramPlayer.get() : nullptr;
  if (auto* colliders = tram ? tram->GetComponent<TramColliderRef>() : nullptr) colliders->CollisionON();
  if (world_links::ShieldButtonUsed()) world_links::ShieldButtonAvailable();
}

float VfxManager::ShieldRemaining() const {
  if (runningShields_ <= 0) return 0.f;
  return float(std::max(0.0, shieldEndsAt_ - engine::Time::time));
}

void VfxManager::DestroyShieldVfx(engine::GameObject* ShieldEffect) {
  if (ShieldEffect) engine::Object::Destroy(ShieldEffect, 0.25f);
}

void VfxManager::VfxOnHit(engine::Transform* InitPos, const std::string& _obstacleType) {
  if (!InitPos) return;
  const std::shared_ptr<engine::Prefab>* which = _obstacleType == "Car"     ? &CarHitVFX
                                                 : _obstacleType == "Train" ? &TrainHitVFX
                                                 : _obstacleType == "Ped"   ? &PedHitVFX
                                                                            : nullptr;
  // An unknown obstacle type and an unassigned prefab both end here without an effect.
  if (!which || !*which) return;
  engine::GameObject* flash = engine::Instantiate(*which, InitPos);
  if (!flash) return;
  effect = flash->transform();
  flash->transform()->SetPosition(InitPos->position());
  // The name of the struck object picks a local offset that replaces the world position just set;
  // with another name the flash stays at `InitPos` itself.
  const std::string& side = InitPos->gameObject()->name;
  if (side == "Col Left")
    flash->transform()->SetLocalPosition({-0.5f, 0.9f, -0.4f});
  else if (side == "Col Front")
    flash->transform()->SetLocalPosition({0, 0.5f, 1});
  else if (side == "Col Right")
    flash->transform()->SetLocalPosition({0.9f, 0.9f, 0});
  engine::Object::Destroy(flash, 0.75f);
}

void VfxManager::DeathVfx(engine::Transform* InitPosition, const std::string& _obstacleType,
                          const std::shared_ptr<engine::Prefab>& VFX) {
  if (InitPosition) StartCoroutine(PlayDeath(InitPosition, _obstacleType, VFX));
}

// Type and prefab are taken by value because the caller's references may be gone when the routine
// resumes after its wait.
engine::Routine VfxManager::PlayDeath(engine::Ref<engine::Transform> at, std::string type,
                                      std::shared_ptr<engine::Prefab> vfx) {
  co_await engine::WaitForSeconds(0.25f);
  engine::Transform* t = at.get();
  if (!t || !vfx) co_return;
  engine::GameObject* fx = engine::Instantiate(vfx, t);
  if (!fx) co_return;
  _deathEffect = fx->transform();
  Vector3 p = t->position();
  // A train's effect sits at a fixed height: from (2, 0.3, 10) it goes to (2, 1.5, 10), while
  // other types keep 0.3.
  fx->transform()->SetPositionAndRotation({p.x, type == "Train" ? 1.5f : p.y, p.z}, t->rotation());
}

void VfxManager::Reflect(engine::TypeBuilder<VfxManager>& t) {
  t.field<&VfxManager::CarHitVFX>()
      .field<&VfxManager::TrainHitVFX>()
      .field<&VfxManager::PedHitVFX>()
      .field<&VfxManager::SheildVFX>()
      .field<&VfxManager::_deathVFX>()
      .field<&VfxManager::_sadVFX>()
      .field<&VfxManager::shieldSeconds>()
      .op<&VfxManager::ProShieldVfx>()
      .op<&VfxManager::DestroyShieldVfx>();
}

TL_REGISTER_TYPE(VfxManager)
