#include "tram/TramRotation.h"

#include "platform/engine/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/EventSystem.h"

using engine::Input;
using engine::Vector3;

void TramRotation::Awake() { m_camera = engine::Camera::main(); }

void TramRotation::Update() {
  auto* es = engine::EventSystem::current();
  if (Input::touchCount() > 0 && es && es->IsPointerOverGameObject(Input::GetTouch(0).fingerId)) return;
  if (tramSelection) tramSelection->transform()->Rotate(Vector3{xAngle, yAngle, zAngle}, engine::Space::Self);

  Vector3 pointer = Input::mousePosition();
  if (!touchAnywhere && !m_rotating) {
    if (!m_camera) m_camera = engine::Camera::main();
    if (!m_camera) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(m_camera->ScreenPointToRay(pointer), hit, 1000.f, targetLayer)) return;
  }
  if (Input::GetMouseButtonDown(0)) {
    m_rotating = true;
    m_previousX = pointer.x;
    m_previousY = pointer.y;
  }
  if (m_rotating && Input::GetMouseButton(0)) {
    float dx = pointer.x - m_previousX, dy = pointer.y - m_previousY;
    float rx = yRotation ? -rotationRate * dy : 0.f;
    float ry = xRotation ? -rotationRate * dx : 0.f;
    if (invertY) rx = -rx;
    if (invertX) ry = -ry;
    transform()->Rotate(Vector3{rx, ry, 0}, engine::Space::World);
    m_previousX = pointer.x;
    m_previousY = pointer.y;
  }
  if (Input::GetMouseButtonUp(0)) m_rotating = false;
}

void TramRotation::Reflect(engine::TypeBuilder<TramRotation>& t) {
  t.field("targetLayer", &TramRotation::targetLayer)
      .field("rotationRate", &TramRotation::rotationRate)
      .field("xRotation", &TramRotation::xRotation)
      .field("yRotation", &TramRotation::yRotation)
      .field("invertX", &TramRotation::invertX)
      .field("invertY", &TramRotation::invertY)
      .field("touchAnywhere", &TramRotation::touchAnywhere)
      .field("tramSelection", &TramRotation::tramSelection)
      .field("xAngle", &TramRotation::xAngle)
      .field("yAngle", &TramRotation::yAngle)
      .field("zAngle", &TramRotation::zAngle);
}
