#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace platform::camera {

// Emits a jolt that every listening virtual camera feels: a displacement
// along the impulse velocity that starts at full strength, oscillates at
// `frequency` and dies away over `duration` seconds of game time.
class ImpulseSource : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<ImpulseSource>& t);

  engine::Vector3 defaultVelocity{0, -1, 0};
  float amplitudeGain = 1;
  float duration = 0.3f;
  float frequency = 12;  // Hz

  void GenerateImpulse();
  void GenerateImpulse(engine::Vector3 velocity);
  // The default direction scaled by `force`.
  void GenerateImpulseWithForce(float force);
};

}  // namespace platform::camera
