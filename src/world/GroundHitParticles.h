#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"

// A puff of dust where something lands, spawned by animation events.
class GroundHitParticles : public engine::Component {
 public:
  engine::Ref<engine::Transform> _GroundPos;
  std::shared_ptr<engine::Prefab> _Par;

  void GroundHitPar();
  static void Reflect(engine::TypeBuilder<GroundHitParticles>& t);
};
