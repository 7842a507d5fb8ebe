#include "tram/CameraMovement.h"

#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"

using engine::Input;
using engine::Time;
using engine::Vector3;

void CameraMovement::Update() {
  float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
  // World space keeps the directions fixed however the object is turned. At axis 1 and speed 5, a
  // 0.02 s frame moves it 0.1.
  transform()->Translate(Vector3{h * moveSpeed * Time::deltaTime, 0, v * moveSpeed * Time::deltaTime},
                         engine::Space::World);
  if (Input::GetKey(engine::KeyCode::Space))
    transform()->Rotate(Vector3::up(), h * rotationSpeed * Time::deltaTime, engine::Space::Self);
}

void CameraMovement::Reflect(engine::TypeBuilder<CameraMovement>& t) {
  t.field<&CameraMovement::moveSpeed>().field<&CameraMovement::rotationSpeed>();
}

TL_REGISTER_TYPE(CameraMovement)
