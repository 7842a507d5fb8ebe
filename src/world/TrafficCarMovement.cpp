#include "world/TrafficCarMovement.h"

#include "platform/engine/core/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "services/GameEventsManager.h"

using engine::Vector3;
namespace tw = platform::tween;

void TrafficCarMovement::Start() {
  StartCoroutine(isMoveing());
  StartCoroutine(PlayRandomSoundWithDelay());
}

void TrafficCarMovement::OnMove() { StartCoroutine(isMoveing()); }

engine::Routine TrafficCarMovement::isMoveing() { return RunLane(0.1f); }

// Turns the car to its start point's rotation, or keeps its own without one. A car with a
// Rigidbody is moved through the body, otherwise through its transform.
void TrafficCarMovement::Place(Vector3 position) {
  auto* body = GetComponent<engine::Rigidbody>();
  engine::Quaternion facing = _startPos ? _startPos->rotation() : transform()->rotation();
  if (body) {
    body->MovePosition(position);
    body->MoveRotation(facing);
  } else {
    transform()->SetPositionAndRotation(position, facing);
  }
}

engine::Routine TrafficCarMovement::PlayRandomSoundWithDelay() {
  for (;;) {
    // A new random wait is drawn before every sound, including the first.
    co_await engine::WaitForSeconds(engine::Random::Range(minDelay, maxDelay));
    if (audioSource && soundClip) audioSource->PlayOneShot(soundClip);
  }
}

void TrafficCarMovement::OnTriggerEnter(engine::Collider* other) {
  // Once a marker has been handled, IsHitCollider makes further contacts return here until
  // OnRunEnded clears it.
  if (!other || !other->CompareTag("CarEndTrigger") || IsHitCollider || frozen()) return;
  if (_startPos) {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
      // Sets the body's pose directly, as this is a jump back and not a move along the lane.
      body->SetRotation(_startPos->rotation());
      body->SetPosition(_startPos->position());
    } else {
      transform()->SetPositionAndRotation(_startPos->position(), _startPos->rotation());
    }
  }
  Vantoro::BroadcastSystem::GameEventsManager::Trigger("OnCarReachedToEndPos");
  StartCoroutine(isMoveing());
  IsHitCollider = true;
}

// Picks the push from the side that was hit. At (10, 0, 5), "Player Front C" gives (12, 0, 4.25),
// while the left and right sides shift only z. Any other name leaves the car alone.
void TrafficCarMovement::CarCollision(const std::string& ColliderType) {
  Vector3 p = transform()->position();
  Vector3 target;
  if (ColliderType == "Player Left C")
    target = {p.x, p.y, p.z + 0.75f};
  else if (ColliderType == "Player Front C")
    target = {p.x + 2, p.y, p.z - 0.75f};
  else if (ColliderType == "Player Right C")
    target = {p.x, p.y, p.z - 0.75f};
  else
    return;
  engine::Transform* tr = transform();
  auto seq = tw::Sequence::Create();
  seq->Append(tw::DOPunchRotation(tr, Vector3(10, 10, 30), 1.f, 3, 0.5f)->SetEase(tw::Ease::OutBounce))
      ->Join(tw::DOMove(tr, target, 0.5f)->SetEase(tw::Ease::InOutSine))
      ->Join(tw::DORotate(tr, tr->eulerAngles() + Vector3(0, 90, 0), 1.f, tw::RotateMode::Fast)->SetEase(tw::Ease::OutBack));
  seq->SetUpdate(true)->SetTarget(tr);
}

void TrafficCarMovement::Reflect(engine::TypeBuilder<TrafficCarMovement>& t) {
  t.field<&TrafficCarMovement::soundClip>()
      .field<&TrafficCarMovement::audioSource>()
      .field<&TrafficCarMovement::minDelay>()
      .field<&TrafficCarMovement::maxDelay>()
      .field<&TrafficCarMovement::IsHitCollider>()
      .op<&TrafficCarMovement::OnMove>()
      .op<&TrafficCarMovement::CarCollision>();
}

TL_REGISTER_TYPE_WITH_BASE(TrafficCarMovement, LaneMover)
