#include "platform/engine/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  RefreshLayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  RefreshLayout();
}
void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  RefreshLayout();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  RefreshLayout();
}

Vector2 RectTransform::anchoredPosition() const {
  Vector3 lp = localPosition();
  // If layout wrote local x 100 for an anchored x of 20 and a tween moved it to 130, this returns
  // 50.
  return anchoredPosition_ + (Vector2{lp.x, lp.y} - syncedLocal_);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  Vector3 lp = localPosition();
  // Makes the pending difference zero, so an earlier move through Transform is dropped. Otherwise
  // RefreshLayout would add it on top of v.
  syncedLocal_ = {lp.x, lp.y};
  anchoredPosition_ = v;
  RefreshLayout();
}

Rect RectTransform::parentRect() const {
  Transform* p = parent();
  // With an empty parent rectangle the anchors have no effect and the size delta is the whole
  // size.
  if (!p) return {};
  if (auto* rt = dynamic_cast<RectTransform*>(p)) return rt->rect();
  // A canvas on an object that kept a plain Transform still has a size.
  if (auto* canvas = p->GetComponent<Canvas>()) {
    Vector2 s = canvas->size();
    // Centred on the origin, as a plain Transform has no pivot to offset it.
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  return {};
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

Rect RectTransform::RectIn(const Rect& pr) const {
  Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::RefreshLayout() { RefreshLayout(parentRect()); }

void RectTransform::RefreshLayout(const Rect& pr) {
  Vector3 lp = localPosition();
  anchoredPosition_ = anchoredPosition_ + (Vector2{lp.x, lp.y} - syncedLocal_);
  Vector2 anchor{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                 anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  Vector2 ref{pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
  Vector2 local = ref + anchoredPosition_;
  SetLocalPosition({local.x, local.y, lp.z});
  syncedLocal_ = local;
}

void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                              Vector2 sizeDelta) {
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  // Comes last, so a single refresh sees all the new values together.
  SetAnchoredPosition(anchoredPosition);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  return {TransformPoint({r.xMin(), r.yMin(), 0}), TransformPoint({r.xMin(), r.yMax(), 0}),
          TransformPoint({r.xMax(), r.yMax(), 0}), TransformPoint({r.xMax(), r.yMin(), 0})};
}

Rect RectTransform::worldRect() const {
  auto c = GetWorldCorners();
  Vector2 lo{c[0].x, c[0].y}, hi = lo;
  // All four corners are compared, since under rotation any of them can be the outermost.
  for (auto& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMax(lo, hi);
}

bool RectTransform::ContainsWorldPoint(Vector2 p) const {
  Vector3 local = InverseTransformPoint({p.x, p.y, position().z});
  return rect().Contains({local.x, local.y});
}

RectTransform* RectTransform::AddTo(GameObject* go) {
  if (!go) return nullptr;
  // An object that already has one keeps it with its settings.
  if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) return rt;
  auto rt = std::make_unique<RectTransform>();
  // Taken before the move below, which leaves rt empty.
  RectTransform* raw = rt.get();
  if (const TypeInfo* t = TypeOfCpp(typeid(RectTransform).name())) raw->SetTypeInfo(t);
  // The old local position becomes the anchored position at the first refresh.
  go->ReplaceTransform(std::move(rt));
  return raw;
}

RectTransform* RectTransform::Create(const std::string& name, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform* rt = AddTo(go);
  // Puts the new object at its anchor point right away instead of waiting for the next layout.
  rt->RefreshLayout();
  return rt;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  // Bound to the members, not the setters, so setting a field this way does not itself refresh the
  // position.
  t.field("anchorMin", &RectTransform::anchorMin_)
      .field("anchorMax", &RectTransform::anchorMax_)
      .field("pivot", &RectTransform::pivot_)
      .field("anchoredPosition", &RectTransform::anchoredPosition_)
      .field("sizeDelta", &RectTransform::sizeDelta_);
}

TL_REGISTER_TYPE_WITH_BASE(RectTransform, Transform)

}  // namespace engine
