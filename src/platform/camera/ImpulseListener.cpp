#include "platform/camera/ImpulseListener.h"

#include "platform/engine/content/TypeBuilder.h"

namespace platform::camera {

TL_REGISTER_TYPE(ImpulseListener)

}  // namespace platform::camera
