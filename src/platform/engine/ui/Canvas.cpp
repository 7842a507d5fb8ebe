#include "platform/engine/ui/Canvas.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {

float Canvas::EffectiveScale(int screenW, int screenH) const {
  float s = scaleFactor;
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    s = scaler->ScaleFactor(screenW, screenH);
  // Zero, negative and NaN scales all fail this test and become 1, since UpdateLayout divides by
  // the result.
  return s > 1e-4f ? s : 1.f;
}

bool Canvas::isRootCanvas() const {
  for (const GameObject* g = gameObject()->Parent(); g; g = g->Parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::UpdateLayout(int screenW, int screenH) {
  if (screenW <= 0 || screenH <= 0) return;
  float s = EffectiveScale(screenW, screenH);
  // At scale 2, a 1920 x 1080 screen gives a canvas of 960 x 540 units.
  size_ = {float(screenW) / s, float(screenH) / s};
  Transform* t = transform();
  Vector3 ps = t->parent() ? t->parent()->lossyScale() : Vector3::one();
  // The parent's scale is divided out below; an axis close to 0 counts as 1 to avoid dividing by
  // zero.
  auto safe = [](float v) { return std::fabs(v) < 1e-8f ? 1.f : v; };
  t->SetRotation(Quaternion::identity());
  t->SetLocalScale({s / safe(ps.x), s / safe(ps.y), 1.f / safe(ps.z)});
  t->SetPosition({float(screenW) * 0.5f, float(screenH) * 0.5f, 0.f});
  if (auto* rt = dynamic_cast<RectTransform*>(t)) {
    // Read after SetPosition, so that the layout offset matches the place just set.
    Vector3 lp = rt->localPosition();
    Rect pr = rt->parentRect();
    rt->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, {lp.x - pr.x, lp.y - pr.y}, size_);
  }
}

void Canvas::OnEnable() { UiSystem::Get().AddCanvas(this); }
void Canvas::OnDisable() {
  if (auto* ui = UiSystem::Find()) ui->RemoveCanvas(this);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.field<&Canvas::renderMode>()
      .field<&Canvas::sortingOrder>()
      .field<&Canvas::scaleFactor>();
}

TL_REGISTER_TYPE(Canvas)

}  // namespace engine
