/*
 * Ties `TweenAnimation` to its name in the engine's type registry when called.
 */
#include "platform/tween/TweenTypes.h"

#include "platform/engine/content/Reflection.h"
#include "platform/tween/TweenAnimation.h"

namespace platform::tween {

void RegisterTweenTypes() { engine::RegisterType<TweenAnimation>("TweenAnimation"); }

}  // namespace platform::tween
