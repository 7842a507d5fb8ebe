#include "platform/tween/TweenTypes.h"

#include "platform/engine/Reflection.h"
#include "platform/tween/TweenAnimation.h"

namespace platform::tween {

void RegisterTweenTypes() { engine::RegisterType<TweenAnimation>("TweenAnimation"); }

}  // namespace platform::tween
