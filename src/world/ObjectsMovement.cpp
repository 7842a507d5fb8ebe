#include "world/ObjectsMovement.h"

#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"

using engine::Vector3;
namespace tw = platform::tween;

void ObjectsMovement::Start() {
  animator = GetComponent<engine::Animator>();
  OnMove();
}

void ObjectsMovement::OnMove() {
  if (animator) animator->SetBool("Iswalk", true);
  StartCoroutine(isMoveing());
}

engine::Routine ObjectsMovement::isMoveing() { return RunLane(0.25f); }

void ObjectsMovement::Place(Vector3 position) {
  if (auto* body = GetComponent<engine::Rigidbody>())
    body->MovePosition(position);
  else
    transform()->SetPosition(position);
}

void ObjectsMovement::OnTriggerEnter(engine::Collider* other) {
  // RunLane does not test frozen(), so this check is what keeps a struck pedestrian from setting
  // off again.
  if (!other || !other->CompareTag("PedEndTrigger") || frozen()) return;
  if (_startPos) {
    if (auto* body = GetComponent<engine::Rigidbody>())
      body->SetPosition(_startPos->position());
    else
      transform()->SetPosition(_startPos->position());
  }
  OnMove();
}

void ObjectsMovement::OnHitPed(const std::string& ColliderType) {
  if (animator) animator->SetBool("Hited", true);
  Vector3 p = transform()->position();
  auto seq = tw::Sequence::Create();
  engine::Transform* tr = transform();
  // Unscaled time, so the slow motion begun by the same hit does not stretch the throw.
  seq->SetUpdate(true)->SetTarget(tr);
  Vector3 jump, land;
  float height;
  // A left-side hit at (10, 0, 3) arcs to (10, 0, 5.5) in 1 s, then sinks to (10, -0.4, 5.5) in
  // 0.5 s.
  if (ColliderType == "Player Left C") {
    jump = {p.x, p.y, p.z + 2.5f}, height = 1.25f, land = {p.x, p.y - 0.4f, p.z + 2.5f};
  } else if (ColliderType == "Player Front C") {
    jump = {p.x + 2, p.y, p.z}, height = 2.f, land = {p.x + 2, p.y - 0.4f, p.z};
  } else if (ColliderType == "Player Right C") {
    jump = {p.x, p.y, p.z - 2.5f}, height = 1.25f, land = {p.x, p.y - 0.4f, p.z - 2.5f};
  } else {
    return;  // an empty sequence: nothing moves
  }
  seq->Append(tw::DOJump(tr, jump, height, 1, 1.f)->SetEase(tw::Ease::Linear))->Append(tw::DOMove(tr, land, 0.5f));
}

void ObjectsMovement::Reflect(engine::TypeBuilder<ObjectsMovement>& t) {
  t.field<&ObjectsMovement::animator>()
      .op<&ObjectsMovement::OnMove>()
      .op<&ObjectsMovement::OnHitPed>();
}

TL_REGISTER_TYPE_WITH_BASE(ObjectsMovement, LaneMover)
