#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// Turns scenery (a windmill's sails) about its own z axis at a speed drawn
// anew every frame between min and max degrees per second.
class Windmil_rotation : public engine::Component {
 public:
  float windmil_speed = 0.f;
  float min = 30.f;
  float max = 150.f;
  void Update() override;
  static void Reflect(engine::TypeBuilder<Windmil_rotation>& t);
};
