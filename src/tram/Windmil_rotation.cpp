#include "tram/Windmil_rotation.h"

#include "platform/engine/core/Random.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"

using engine::Time;
using engine::Vector3;

void Windmil_rotation::Update() {
  // Any preset windmil_speed is overwritten here. A draw of 60 over 0.02 s turns 1.2 degrees.
  windmil_speed = engine::Random::Range(min, max);
  transform()->Rotate(Vector3::forward(), windmil_speed * Time::deltaTime, engine::Space::Self);
}

void Windmil_rotation::Reflect(engine::TypeBuilder<Windmil_rotation>& t) {
  t.field<&Windmil_rotation::windmil_speed>()
      .field<&Windmil_rotation::min>()
      .field<&Windmil_rotation::max>();
}

TL_REGISTER_TYPE(Windmil_rotation)
