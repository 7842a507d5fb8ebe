#pragma once
#include "platform/engine/core/Math.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// UI fades and tints. Each takes its component as target, so it dies with it.
TweenPtr DOFade(engine::CanvasGroup* group, float endAlpha, float duration);
// Images and texts: the alpha of their colour, keeping its hue.
TweenPtr DOFade(engine::Graphic* graphic, float endAlpha, float duration);
TweenPtr DOColor(engine::Graphic* graphic, engine::Color end, float duration);

}  // namespace platform::tween
