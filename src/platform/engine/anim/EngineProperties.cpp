// The engine's own properties that animation tracks can drive: transforms,
// active switches, UI fill amounts, alphas and colours.
#include "platform/engine/anim/AnimatableProperties.h"
#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {
namespace {

template <class T>
T* As(Object* o) {
  return dynamic_cast<T*>(o);
}

void RegisterProperties() {
  using P = AnimatableProperties;
  P::Register("Transform", "position", 3, [](Object* o, const float* v) {
    if (auto* t = As<Transform>(o)) t->SetLocalPosition({v[0], v[1], v[2]});
  });
  P::Register("Transform", "rotation", 3, [](Object* o, const float* v) {
    if (auto* t = As<Transform>(o)) t->SetLocalEulerAngles({v[0], v[1], v[2]});
  });
  P::Register("Transform", "scale", 3, [](Object* o, const float* v) {
    if (auto* t = As<Transform>(o)) t->SetLocalScale({v[0], v[1], v[2]});
  });
  P::Register(
      "GameObject", "active", 1,
      [](Object* o, const float* v) {
        if (auto* g = As<GameObject>(o); g && g->activeSelf() != (v[0] > 0.5f)) g->SetActive(v[0] > 0.5f);
      },
      true);
  P::Register("RectTransform", "anchoredPosition", 2, [](Object* o, const float* v) {
    if (auto* r = As<RectTransform>(o)) r->SetAnchoredPosition({v[0], v[1]});
  });
  P::Register("Image", "fillAmount", 1, [](Object* o, const float* v) {
    if (auto* i = As<Image>(o)) i->SetFillAmount(v[0]);
  });
  // Colours and alphas of any UI graphic (images and texts).
  for (const char* type : {"Graphic", "Image", "Text"}) {
    P::Register(type, "color", 4, [](Object* o, const float* v) {
      if (auto* g = As<Graphic>(o)) g->SetColor({v[0], v[1], v[2], v[3]});
    });
    P::Register(type, "alpha", 1, [](Object* o, const float* v) {
      if (auto* g = As<Graphic>(o)) g->SetAlpha(v[0]);
    });
  }
  P::Register("CanvasGroup", "alpha", 1, [](Object* o, const float* v) {
    if (auto* g = As<CanvasGroup>(o)) g->SetAlpha(v[0]);
  });
}

}  // namespace

TL_AT_TYPE_REGISTRATION(RegisterProperties)

}  // namespace engine
