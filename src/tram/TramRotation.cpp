#include "tram/TramRotation.h"

#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/EventSystem.h"

using engine::Input;
using engine::Vector3;

void TramRotation::Awake() { m_camera = engine::Camera::main(); }

namespace {
// The primary pointer this frame: the first finger when one touches the
// screen, the mouse otherwise.
struct Pointer {
  Vector3 position;
  bool pressed = false, held = false, released = false;
};

Pointer PrimaryPointer() {
  Pointer p;
  if (Input::touchCount() > 0) {
    engine::Touch t = Input::GetTouch(0);
    p.position = Vector3{t.position.x, t.position.y, 0};
    // The frame a finger lands is both pressed and held, so the drag code below runs in that frame
    // too.
    p.pressed = t.phase == engine::TouchPhase::Began;
    p.released = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    p.held = !p.released;
    return p;
  }
  p.position = Input::mousePosition();
  p.pressed = Input::GetMouseButtonDown(0);
  p.held = Input::GetMouseButton(0);
  p.released = Input::GetMouseButtonUp(0);
  return p;
}
}  // namespace

void TramRotation::Update() {
  auto* es = engine::EventSystem::current();
  // Leaving here also pauses the idle spin while the first finger is over UI. The mouse is not
  // tested.
  if (Input::touchCount() > 0 && es && es->IsPointerOverGameObject(Input::GetTouch(0).fingerId)) return;
  if (tramSelection) tramSelection->transform()->Rotate(Vector3{xAngle, yAngle, zAngle}, engine::Space::Self);

  Pointer pointer = PrimaryPointer();
  // The ray test applies only until a drag has begun, so the pointer may slide off the model
  // without ending it.
  if (!touchAnywhere && !m_rotating) {
    if (!m_camera) m_camera = engine::Camera::main();
    if (!m_camera) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(m_camera->ScreenPointToRay(pointer.position), hit, 1000.f, targetLayer)) return;
  }
  if (pointer.pressed) {
    m_rotating = true;
    // Starting from the press position makes the first movement zero, so the model does not jump.
    m_previousX = pointer.position.x;
    m_previousY = pointer.position.y;
  }
  if (m_rotating && pointer.held) {
    float dx = pointer.position.x - m_previousX, dy = pointer.position.y - m_previousY;
    // Vertical movement turns about the world X axis, horizontal about Y. At rate 3, moving up 10
    // pixels gives -30 degrees, or +30 with invertY.
    float rx = yRotation ? -rotationRate * dy : 0.f;
    float ry = xRotation ? -rotationRate * dx : 0.f;
    if (invertY) rx = -rx;
    if (invertX) ry = -ry;
    transform()->Rotate(Vector3{rx, ry, 0}, engine::Space::World);
    // Moving the reference point on each frame makes the next turn cover only the new movement.
    m_previousX = pointer.position.x;
    m_previousY = pointer.position.y;
  }
  if (pointer.released) m_rotating = false;
}

void TramRotation::Reflect(engine::TypeBuilder<TramRotation>& t) {
  t.field<&TramRotation::targetLayer>()
      .field<&TramRotation::rotationRate>()
      .field<&TramRotation::xRotation>()
      .field<&TramRotation::yRotation>()
      .field<&TramRotation::invertX>()
      .field<&TramRotation::invertY>()
      .field<&TramRotation::touchAnywhere>()
      .field<&TramRotation::tramSelection>()
      .field<&TramRotation::xAngle>()
      .field<&TramRotation::yAngle>()
      .field<&TramRotation::zAngle>();
}

TL_REGISTER_TYPE(TramRotation)
