#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/render/Camera.h"

// Drag-to-turn of the tram model on the selection screen, with an idle spin.
class TramRotation : public engine::Component {
 public:
  int targetLayer = ~0;  // layer mask the drag must start on
  float rotationRate = 3.f;
  bool xRotation = false;
  bool yRotation = true;
  bool invertX = false;
  bool invertY = false;
  bool touchAnywhere = false;
  engine::Ref<engine::GameObject> tramSelection;
  float xAngle = 0, yAngle = 0, zAngle = 0;  // degrees per frame of idle spin

  float m_previousX = 0, m_previousY = 0;
  engine::Ref<engine::Camera> m_camera;
  bool m_rotating = false;

  void Awake() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<TramRotation>& t);
};
