#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Content.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"

// A puff of dust where something lands, spawned by animation events.
class GroundHitParticles : public engine::Component {
 public:
  engine::Ref<engine::Transform> _GroundPos;
  std::shared_ptr<engine::Prefab> _Par;

  void GroundHitPar();
  static void Reflect(engine::TypeBuilder<GroundHitParticles>& t);
};
