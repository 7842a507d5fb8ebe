#include "platform/engine/ui/LayoutGroup.h"

#include <vector>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {

void RectOffset::Reflect(TypeBuilder<RectOffset>& t) {
  t.field<&RectOffset::left>()
      .field<&RectOffset::right>()
      .field<&RectOffset::top>()
      .field<&RectOffset::bottom>();
}

void HorizontalOrVerticalLayoutGroup::OnEnable() { UiSystem::Get().AddLayoutGroup(this); }
void HorizontalOrVerticalLayoutGroup::OnDisable() {
  if (auto* ui = UiSystem::Find()) ui->RemoveLayoutGroup(this);
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
  auto* self = dynamic_cast<RectTransform*>(transform());
  if (!self) return;
  std::vector<RectTransform*> kids;
  // Inactive children and those with a plain Transform are left out and take up neither space nor
  // a gap.
  for (Transform* c : self->children())
    if (auto* rt = dynamic_cast<RectTransform*>(c); rt && rt->gameObject()->activeSelf()) kids.push_back(rt);
  // Also protects n - 1 below, which is unsigned and would wrap round for zero children.
  if (kids.empty()) return;

  Rect r = self->rect();
  // Work in "main" (along the line) and "cross" axes, measured from the top-left.
  float mainAvail =
      vertical_ ? r.height - float(padding.top + padding.bottom) : r.width - float(padding.left + padding.right);
  float crossAvail =
      vertical_ ? r.width - float(padding.left + padding.right) : r.height - float(padding.top + padding.bottom);
  bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

  size_t n = kids.size();
  float gaps = spacing * float(n - 1);
  std::vector<Vector2> sizes;  // (main, cross)
  float total = gaps;
  for (RectTransform* k : kids) {
    // Without control and force, the current size is kept. SetLayout then writes it as a fixed
    // size, so a child stretched by its anchors stops following its parent.
    Rect kr = k->rect();
    float m = vertical_ ? kr.height : kr.width;
    float c = vertical_ ? kr.width : kr.height;
    // With 320 available, spacing 10 and three children, each gets (320 - 20) / 3 = 100. The line
    // then fills the space and the alignment has nothing left to shift.
    if (controlMain && expandMain) m = (mainAvail - gaps) / float(n);
    if (controlCross && expandCross) c = crossAvail;
    sizes.push_back({m, c});
    total += m;
  }
  // Read as three rows of three: value 5 gives column 2 (right) and row 1 (middle).
  int a = static_cast<int>(childAlignment);
  float colFrac = float(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  float rowFrac = float(a / 3) * 0.5f;  // 0 top, 0.5 middle, 1 bottom
  float mainFrac = vertical_ ? rowFrac : colFrac;
  float crossFrac = vertical_ ? colFrac : rowFrac;
  // 300 available and a total of 200 start a centred line at 50. Overflowing children start at the
  // padding edge whatever the alignment and run past the far end.
  float cursor = std::max(0.f, mainAvail - total) * mainFrac;

  for (size_t i = 0; i < n; ++i) {
    RectTransform* k = kids[i];
    float m = sizes[i].x, c = sizes[i].y;
    float crossAt = std::max(0.f, crossAvail - c) * crossFrac;
    // Offsets of the child's box from the group's top-left inner corner.
    float left = float(padding.left) + (vertical_ ? crossAt : cursor);
    float top = float(padding.top) + (vertical_ ? cursor : crossAt);
    float w = vertical_ ? c : m, h = vertical_ ? m : c;
    Vector2 pv = k->pivot();
    // Both anchors sit on the parent's top-left corner, so the size delta is the plain size and Y
    // counts down from there, hence the minus. A 100x40 box at left 10, top 20 with pivot 0.5 gets
    // position (60, -40).
    k->SetLayout({0, 1}, {0, 1}, pv, {left + pv.x * w, -(top + (1.f - pv.y) * h)}, {w, h});
    cursor += m + spacing;
  }
}

// vertical_ is not registered, as the subclass constructors fix it.
void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  t.field<&HorizontalOrVerticalLayoutGroup::padding>()
      .field<&HorizontalOrVerticalLayoutGroup::spacing>()
      .field<&HorizontalOrVerticalLayoutGroup::childAlignment>()
      .field<&HorizontalOrVerticalLayoutGroup::childControlWidth>()
      .field<&HorizontalOrVerticalLayoutGroup::childControlHeight>()
      .field<&HorizontalOrVerticalLayoutGroup::childForceExpandWidth>()
      .field<&HorizontalOrVerticalLayoutGroup::childForceExpandHeight>();
}

TL_REGISTER_TYPE(HorizontalOrVerticalLayoutGroup)
TL_REGISTER_TYPE_WITH_BASE(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
TL_REGISTER_TYPE_WITH_BASE(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

}  // namespace engine
