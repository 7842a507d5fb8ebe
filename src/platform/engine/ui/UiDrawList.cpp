#include "platform/engine/ui/UiDrawList.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {
namespace {

struct Walk {
  UiDrawList& out;
  const Canvas& canvas;
  float scale;

  // A control that tints this graphic, if any, lives on the same object or above.
  Color Tint(const Graphic* g) const {
    // The nearest enabled control that targets this graphic wins. A disabled Selectable component
    // is passed over and gives no tint, whereas an enabled one with interactable off gives its
    // disabled colour.
    for (const GameObject* o = g->gameObject(); o; o = o->Parent())
      for (auto* s : o->GetComponents<Selectable>())
        if (s->enabled() && s->targetGraphic.get() == g) return s->tintColor();
    return Color::white();
  }

  void Emit(const Graphic* g, float groupAlpha) {
    RectTransform* rt = g->rectTransform();
    if (!rt) return;
    Color tint = Tint(g);
    Color c{g->color.r * tint.r, g->color.g * tint.g, g->color.b * tint.b, g->color.a * tint.a * groupAlpha};
    if (c.a <= 0.f) return;
    UiDrawItem item;
    auto corners = rt->GetWorldCorners();
    for (size_t i = 0; i < 4; ++i) item.corners[i] = {corners[i].x, corners[i].y};
    item.rect = rt->worldRect();
    item.color = c;
    item.canvasSortingOrder = canvas.sortingOrder;
    item.objectId = g->gameObject()->GetInstanceID();
    if (auto* img = dynamic_cast<const Image*>(g)) {
      item.kind = UiDrawItem::Kind::Image;
      if (img->sprite) {
        item.texture = img->sprite->texture;
        item.runtimeTexture = img->sprite->runtimeTexture;
        item.textureRect = img->sprite->rect;
        item.border = img->sprite->border;
      }
      item.imageType = img->type;
      item.fillMethod = img->fillMethod;
      item.fillAmount = img->fillAmount();
      item.fillOrigin = img->fillOrigin;
      item.fillClockwise = img->fillClockwise;
      item.preserveAspect = img->preserveAspect;
    } else if (auto* txt = dynamic_cast<const Text*>(g)) {
      if (txt->DisplayedText().empty()) return;
      item.kind = UiDrawItem::Kind::Text;
      item.text = txt->DisplayedText();
      item.fontFile = txt->font ? txt->font->file : std::string();
      item.fontSize = float(txt->fontSize) * scale;
      item.fontStyle = txt->fontStyle;
      item.alignment = txt->alignment;
      item.lineSpacing = txt->lineSpacing;
    } else {
      return;
    }
    out.items.push_back(std::move(item));
  }

  void Visit(const Transform* t, bool isRoot) {
    const GameObject* go = t->gameObject();
    // Returning here drops the whole subtree. Testing the object's own switch is enough, because
    // its ancestors were tested on the way down.
    if (!go->activeSelf() || go->destroyPending()) return;
    // A nested canvas that is disabled hides its subtree. The root needs no test, since the list
    // of root canvases holds enabled ones.
    if (!isRoot)
      if (auto* c = go->GetComponent<Canvas>(); c && !c->enabled()) return;
    auto graphics = go->GetComponents<Graphic>();
    if (!graphics.empty()) {
      float alpha = CanvasGroup::Of(go).alpha;
      for (auto* g : graphics)
        if (g->enabled()) Emit(g, alpha);
    }
    // Children come after the object's own graphics, which puts them in front.
    for (const Transform* child : t->children()) Visit(child, false);
  }
};

}  // namespace

UiDrawList BuildUiDrawList(int screenW, int screenH) {
  UiDrawList list;
  UiSystem* ui = UiSystem::Find();
  if (!ui) return list;
  // Must come before the walk, which reads corners and rectangles from the transforms.
  ui->Layout(screenW, screenH);
  for (Canvas* c : ui->RootCanvasesInDrawOrder()) {
    Walk w{list, *c, c->EffectiveScale(screenW, screenH)};
    w.Visit(c->transform(), true);
  }
  return list;
}

}  // namespace engine
