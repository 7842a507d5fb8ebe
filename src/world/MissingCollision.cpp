#include "world/MissingCollision.h"

#include "platform/engine/physics/Collider.h"
#include "world/WorldLinks.h"

void MissingCollision::OnTriggerEnter(engine::Collider* other) {
  if (other && other->CompareTag(MissInCol)) world_links::PlaySfx(18, 0);
}

void MissingCollision::Reflect(engine::TypeBuilder<MissingCollision>&) {}

TL_REGISTER_TYPE(MissingCollision)
