#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

namespace platform::camera {

// Lets impulses shake the virtual camera on the same object while enabled.
class ImpulseListener : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<ImpulseListener>& t) { t.field<&ImpulseListener::gain>(); }
  float gain = 1;
};

}  // namespace platform::camera
