#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// A free camera for looking around a scene: the axes move it over the
// ground; with Space held the horizontal axis turns it.
class CameraMovement : public engine::Component {
 public:
  float moveSpeed = 5.f;
  float rotationSpeed = 50.f;
  void Update() override;
  static void Reflect(engine::TypeBuilder<CameraMovement>& t);
};
