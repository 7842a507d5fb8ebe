/*
 * Builds alpha and colour tweens for UI components on top of `To`. The lambdas hold a `Ref` and
 * test it on every call, so a component destroyed midway is no longer written to. `SetTarget` then
 * lets the manager find the tween by its component.
 */
#include "platform/tween/UiTweens.h"

#include "platform/engine/core/Debug.h"
#include "platform/tween/Tweener.h"

namespace platform::tween {
namespace {
// Handed back already dead, so chained calls on it stay harmless.
TweenPtr Dead(const char* what) {
  engine::Debug::LogWarning(std::string("Tween: ") + what + " was asked for without its component; nothing will change");
  // Never added to the manager, so nothing ticks it.
  auto t = std::make_shared<Tweener<float>>(nullptr, nullptr, 0.f, 0.f);
  t->KillQuietly();
  return t;
}
}  // namespace

TweenPtr DOFade(engine::CanvasGroup* group, float endAlpha, float duration) {
  if (!group) return Dead("a canvas group fade");
  engine::Ref<engine::CanvasGroup> ref(group);
  // The getter runs when the tween starts, not here: if alpha is then 0.2 and `endAlpha` is 1, an
  // eased fraction of 0.5 shows 0.6.
  auto t = To<float>([ref] { return ref ? ref->alpha : 0.f; },
                     [ref](const float& a) {
                       if (auto* g = ref.get()) g->SetAlpha(a);
                     },
                     endAlpha, duration);
  t->SetTarget(group);
  return t;
}

TweenPtr DOFade(engine::Graphic* graphic, float endAlpha, float duration) {
  if (!graphic) return Dead("a fade");
  engine::Ref<engine::Graphic> ref(graphic);
  auto t = To<float>([ref] { return ref ? ref->color.a : 0.f; },
                     [ref](const float& a) {
                       if (auto* g = ref.get()) g->SetAlpha(a);
                     },
                     endAlpha, duration);
  t->SetTarget(graphic);
  return t;
}

TweenPtr DOColor(engine::Graphic* graphic, engine::Color end, float duration) {
  if (!graphic) return Dead("a colour tween");
  engine::Ref<engine::Graphic> ref(graphic);
  // All four channels move, so the alpha of `end` counts as well: an end colour with alpha 0 also
  // fades the graphic out.
  auto t = To<engine::Color>([ref] { return ref ? ref->color : engine::Color{}; },
                             [ref](const engine::Color& c) {
                               if (auto* g = ref.get()) g->SetColor(c);
                             },
                             end, duration);
  t->SetTarget(graphic);
  return t;
}

}  // namespace platform::tween
