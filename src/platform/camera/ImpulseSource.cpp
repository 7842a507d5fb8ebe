#include "platform/camera/ImpulseSource.h"

#include "platform/camera/CameraSystem.h"
#include "platform/engine/content/TypeBuilder.h"

namespace platform::camera {

void ImpulseSource::Reflect(engine::TypeBuilder<ImpulseSource>& t) {
  t.field<&ImpulseSource::defaultVelocity>()
      .field<&ImpulseSource::amplitudeGain>()
      .field<&ImpulseSource::duration>()
      .field<&ImpulseSource::frequency>()
      .op("GenerateImpulse", static_cast<void (ImpulseSource::*)()>(&ImpulseSource::GenerateImpulse))
      .op<&ImpulseSource::GenerateImpulseWithForce>();
}

void ImpulseSource::GenerateImpulse() { GenerateImpulse(defaultVelocity); }

void ImpulseSource::GenerateImpulseWithForce(float force) { GenerateImpulse(defaultVelocity * force); }

void ImpulseSource::GenerateImpulse(engine::Vector3 velocity) {
  // A zero duration would make ImpulseAt divide 0 by 0 on the starting instant.
  if (duration <= 0) return;
  CameraSystem::Get().AddImpulse(velocity * amplitudeGain, duration, frequency);
}

TL_REGISTER_TYPE(ImpulseSource)

}  // namespace platform::camera
