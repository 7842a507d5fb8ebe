/*
 * Offers the ease curves without making callers include their templates.
 */
#include "platform/tween/Ease.h"

#include "platform/tween/EaseCurves.h"

namespace platform::tween {

float Evaluate(Ease ease, float t) { return EaseAt(ease, t); }

}  // namespace platform::tween
