#include "world/TrainMove.h"

#include "platform/engine/physics/Collider.h"

void TrainMove::OnMove() { StartCoroutine(isMoveing()); }

engine::Routine TrainMove::isMoveing() { return RunLane(0.1f); }

void TrainMove::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag("Trigger_train") || IsHitCollider || frozen()) return;
  if (_startPos) transform()->SetPosition(_startPos->position());
  StartCoroutine(isMoveing());
  IsHitCollider = true;
}

void TrainMove::Reflect(engine::TypeBuilder<TrainMove>& t) {
  t.field<&TrainMove::IsHitCollider>().op<&TrainMove::OnMove>();
}

TL_REGISTER_TYPE_WITH_BASE(TrainMove, LaneMover)
