#include "world/ObstacleCollision.h"

#include "platform/device/Vibration.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/spline/TrackFollower.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "services/GameEventsManager.h"
#include "tram/CameraFollow.h"
#include "tram/CameraShake.h"
#include "tram/TramColliderRef.h"
#include "tram/TramPlayerManager.h"
#include "world/ObjectsMovement.h"
#include "world/PassengerSystem.h"
#include "world/TrafficCarMovement.h"
#include "world/TrainMove.h"
#include "world/VfxManager.h"
#include "world/WorldLinks.h"

using engine::Vector3;
using Vantoro::BroadcastSystem::CancellationSource;
using Vantoro::BroadcastSystem::DelayType;
using Vantoro::BroadcastSystem::GameEventsManager;
namespace tw = platform::tween;

namespace {

// Null until a TramPlayerManager exists and has its tram, so callers test the result.
engine::GameObject* Tram() {
  auto* m = TramPlayerManager::Instance.get();
  return m ? m->MainTramPlayer.get() : nullptr;
}

void StopTram() {
  if (auto* tram = Tram())
    if (auto* f = tram->GetComponent<platform::spline::TrackFollower>()) f->follow = false;
}

// The crash shake on the follow camera, which the tram's shaker is pointed
// at when it has no camera of its own yet.
void CrashShake() {
  auto* tram = Tram();
  auto* shake = tram ? tram->GetComponent<CameraShake>() : nullptr;
  if (!shake) return;
  if (!shake->virtualCamera && CameraFollow::instance) shake->virtualCamera = CameraFollow::instance->FollowCam;
  shake->CrashShakeCam();
}

// On level 7 the suffix "_fail" gives "level_7_fail".
std::string LevelEvent(const char* suffix) { return "level_" + std::to_string(world_links::ShownLevel()) + suffix; }

}  // namespace

// Remembers which tram is closed rather than setting a flag, so another tram object is open to
// hits without a reset.
void ObstacleCollision::CloseHits() {
  engine::GameObject* tram = Tram();
  closedFor_ = tram ? static_cast<engine::Object*>(tram) : nullptr;
}

void ObstacleCollision::RearmAfterRevive() { closedFor_ = nullptr; }

bool ObstacleCollision::HitsClosed() {
  engine::GameObject* tram = Tram();
  // Without a tram both sides could be null and compare equal, hence the first test.
  return tram && closedFor_.get() == tram;
}

void ObstacleCollision::CancelPendingFail() {
  if (*pendingFail_) (*pendingFail_)->Cancel();
  pendingFail_->reset();
}

void ObstacleCollision::OnTriggerEnter(engine::Collider* other) {
  if (!other || world_links::SaveMeShown() || HitsClosed()) return;
  const char* side = nullptr;
  for (const char* tag : {COL_LEFT, COL_FRONT, COL_RIGHT})
    if (other->CompareTag(tag)) side = tag;
  if (!side || hit_) return;
  // Set before the reaction, so a second tram collider touching the same obstacle is ignored. A
  // revive does not clear it, and an obstacle of type None never sets it.
  hit_ = _Obstacle != ObstacleType::None;
  OnObstacleCollision(side, other->transform());
}

void ObstacleCollision::OnObstacleCollision(const std::string& ColliderType, engine::Transform* VfxInitPos) {
  auto* vfx = VfxManager::instance.get();
  switch (_Obstacle) {
    case ObstacleType::Pedestrian: {
      world_links::LogEvent(LevelEvent("_pedestrian_obstacle_hit"), this);
      if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
      if (auto* move = GetComponent<ObjectsMovement>()) {
        move->Freeze();
        move->OnHitPed(ColliderType);
      }
      Vibrate();
      HitPlaySfx(6);
      HitPlaySfx(9);
      if (vfx) {
        vfx->VfxOnHit(VfxInitPos, "Ped");
        vfx->DeathVfx(VfxInitPos, "Ped", vfx->_sadVFX);
      }
      if (auto* ps = PassengerSystem::Instance.get()) {
        ps->StartSlowMotion(ps->slowMotionFactor, ps->transitionDuration);
        ps->MinusCashFromCounter(ps->_pedMinusAmount);
      }
      StartCoroutine(WaringSfx());
      break;
    }
    case ObstacleType::Car: {
      world_links::LogEvent(LevelEvent("_car_obstacle_hit"), this);
      CloseHits();
      world_links::SetPauseInteractable(false);
      if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
      if (auto* source = GetComponent<engine::AudioSource>()) source->mute = true;
      if (auto* move = GetComponent<TrafficCarMovement>()) {
        move->Freeze();
        move->CarCollision(ColliderType);
      }
      OnTramHit();
      Crash();
      break;
    }
    case ObstacleType::Train: {
      world_links::LogEvent(LevelEvent("_trian_obstacle_hit"), this);
      CloseHits();
      world_links::SetPauseInteractable(false);
      if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
      if (auto* tram = Tram())
        if (auto* colliders = tram->GetComponent<TramColliderRef>()) colliders->CollisionOff();
      if (auto* source = GetComponent<engine::AudioSource>()) source->mute = true;
      if (auto* move = GetComponent<TrainMove>()) move->Freeze();
      HitTrain(ColliderType);
      Crash();
      break;
    }
    case ObstacleType::None:
      return;
  }
  if (_Obstacle == ObstacleType::Car || _Obstacle == ObstacleType::Train) {
    if (vfx) {
      vfx->VfxOnHit(VfxInitPos, _Obstacle == ObstacleType::Car ? "Car" : "Train");
      vfx->DeathVfx(VfxInitPos, _Obstacle == ObstacleType::Car ? "Car" : "Train", vfx->_deathVFX);
    }
    world_links::LogEvent(LevelEvent("_fail"), this);
    CancelPendingFail();
    pendingFail_ = std::make_shared<CancellationSource>();
    GameEventsManager::TriggerEventWithDelay("OnLevelFail", std::any(), 2.f, DelayType::Unscaled, *pendingFail_);
  }
}

void ObstacleCollision::Crash() {
  Vibrate();
  HitPlaySfx(5);
  HitPlaySfx(12);
  CrashShake();
  // The screen flashes white for the hit (the UI listens).
  Vantoro::BroadcastSystem::GameEventsManager::Trigger("OnTramCrash");
}

void ObstacleCollision::OnTramHit() {
  engine::GameObject* tram = Tram();
  if (!tram) return;
  StopTram();
  tw::DOPunchRotation(tram->transform(), Vector3(10, 10, 30), 1.f, 3, 0.5f)
      ->SetEase(tw::Ease::OutBounce)
      ->SetUpdate(true);
}

void ObstacleCollision::HitTrain(const std::string& ColliderType) {
  engine::GameObject* tram = Tram();
  if (!tram) return;
  engine::Transform* tr = tram->transform();
  Vector3 p = tr->position();
  StopTram();
  auto seq = tw::Sequence::Create();
  seq->SetUpdate(true)->SetTarget(tr);
  auto punch = [tr] { return tw::DOPunchRotation(tr, Vector3(10, 10, 30), 1.f, 3, 0.5f)->SetEase(tw::Ease::OutBack); };
  if (ColliderType == COL_FRONT) {
    seq->Append(punch())->Join(tw::DOMove(tr, Vector3(p.x - 2, p.y + 0.4f, p.z), 0.5f)->SetEase(tw::Ease::Linear));
    return;
  }
  // The tram is pushed away from the side that was hit: from (20, 0, 0) a right hit ends at (20,
  // 0.4, 5) and a left one at (20, 0.5, -5). With an unknown side the tram has already been
  // stopped, but it is not thrown.
  Vector3 target;
  if (ColliderType == COL_RIGHT)
    target = {p.x, p.y + 0.4f, p.z + 5};
  else if (ColliderType == COL_LEFT)
    target = {p.x, p.y + 0.5f, p.z - 5};
  else
    return;
  // At the world origin the axis is +z and the turn a 90 degree roll; an x or y offset of the tram
  // tilts the axis.
  Vector3 turn = engine::Quaternion::AngleAxis(90.f, Vector3(p.x, p.y, p.z + 100).normalized()).eulerAngles();
  seq->Append(punch())
      ->Join(tw::DOMove(tr, target, 0.5f)->SetEase(tw::Ease::Linear))
      ->Join(tw::DORotate(tr, tr->eulerAngles() + turn, 1.f, tw::RotateMode::Fast)->SetEase(tw::Ease::OutBack));
}

void ObstacleCollision::Vibrate() {
  // Unset counts as on: only a stored value other than 1 turns vibration off.
  if (engine::PlayerPrefs::GetInt("VibrateCheck", 1) != 1) return;
  engine::Debug::Log("Vibrate");
  platform::device::Vibration::Vibrate(100, platform::device::Vibration::kDefaultAmplitude);
}

void ObstacleCollision::HitPlaySfx(int ClipIndex) { world_links::PlaySfx(ClipIndex, 0); }

engine::Routine ObstacleCollision::WaringSfx() {
  // Clip 17 sounds at 0.25 s and clip 18 at 1.4 s of game time, which the slow motion of the same
  // hit stretches.
  co_await engine::WaitForSeconds(0.25f);
  HitPlaySfx(17);
  co_await engine::WaitForSeconds(1.15f);
  HitPlaySfx(18);
}

void ObstacleCollision::Reflect(engine::TypeBuilder<ObstacleCollision>& t) {
  t.field<&ObstacleCollision::_Obstacle>()
      .op<&ObstacleCollision::OnTramHit>()
      .op<&ObstacleCollision::HitTrain>()
      .op<&ObstacleCollision::Vibrate>()
      .op<&ObstacleCollision::HitPlaySfx>()
      .op("RearmAfterRevive", &ObstacleCollision::RearmHits);
}

TL_REGISTER_TYPE(ObstacleCollision)
