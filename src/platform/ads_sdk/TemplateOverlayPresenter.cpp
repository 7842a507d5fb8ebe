#include "platform/ads_sdk/TemplateOverlayPresenter.h"

#include "platform/ads_sdk/OverlayView.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/Transform.h"

namespace platform::ads {

TemplateOverlayPresenter::~TemplateOverlayPresenter() { Dismiss(); }

void TemplateOverlayPresenter::Open(const std::string& templatePath, Actions actions) {
  // Opening again replaces the overlay already showing. It also leaves root_ null if the new
  // template fails to load, so the writes that follow add no further warnings.
  Dismiss();
  template_ = templatePath;
  auto prefab = engine::Resources::Load<engine::Prefab>(templatePath);
  engine::GameObject* root = prefab ? engine::Instantiate(prefab) : nullptr;
  if (!root) {
    engine::Debug::LogWarning("Ad overlay template \"" + templatePath + "\" could not be loaded; showing nothing");
    return;
  }
  // The overlay outlives a scene load started behind it.
  engine::Object::DontDestroyOnLoad(root);
  // Stored before the view check: a template without an OverlayView still shows its texts and is
  // still destroyed by Dismiss, but its buttons get no actions.
  root_ = root;
  auto* view = root->GetComponent<OverlayView>();
  if (!view) {
    engine::Debug::LogWarning("Ad overlay template \"" + templatePath + "\" has no OverlayView on its root");
    return;
  }
  view->actions = std::move(actions);
}

void TemplateOverlayPresenter::WriteField(const std::string& element, const char* componentType, const char* field,
                                          const engine::Json& value) {
  engine::GameObject* root = root_.get();
  if (!root) return;
  engine::Transform* t = root->transform()->Find(element);
  const engine::TypeInfo* want = engine::TypeRegistry::Get().Find(componentType);
  if (!t || !want) {
    engine::Debug::LogWarning("Ad overlay \"" + template_ + "\": no " + componentType + " at \"" + element + "\"");
    return;
  }
  // The first component of the wanted type or a type derived from it decides; if it lacks the
  // field, the search stops and the warning below is logged.
  for (auto& c : t->gameObject()->components()) {
    if (!c->typeInfo() || !c->typeInfo()->IsA(want)) continue;
    const engine::FieldInfo* f = c->typeInfo()->FindField(field);
    if (!f) break;
    engine::LoadContext ctx;
    ctx.file = template_;
    f->read(static_cast<engine::Object*>(c.get()), value, ctx);
    for (auto& e : ctx.errors) engine::Debug::LogWarning("Ad overlay: " + e.ToString());
    return;
  }
  engine::Debug::LogWarning("Ad overlay \"" + template_ + "\": \"" + element + "\" has no " + componentType +
                            " field \"" + field + "\"");
}

void TemplateOverlayPresenter::SetText(const std::string& element, const std::string& text) {
  WriteField(element, "Text", "text", text);
}

void TemplateOverlayPresenter::SetColour(const std::string& element, const std::string& hexColour) {
  WriteField(element, "Image", "color", hexColour);
}

void TemplateOverlayPresenter::SetPicture(const std::string& element, const std::string& sprite) {
  WriteField(element, "Image", "sprite", engine::Json{{"asset", sprite}});
  WriteField(element, "Image", "color", "#ffffff");
}

void TemplateOverlayPresenter::SetRect(const std::string& element, float anchorX, float anchorY, float x, float y,
                                       float width, float height) {
  // Equal minimum and maximum anchors make sizeDelta the element's actual size. With anchor (0.5,
  // 1), offset (0, -40) and size 900 x 100 in a parent filling the 1080 x 1920 reference, the
  // element spans x 90 to 990 and y 1780 to 1880.
  engine::Json anchor = {anchorX, anchorY};
  WriteField(element, "RectTransform", "anchorMin", anchor);
  WriteField(element, "RectTransform", "anchorMax", anchor);
  WriteField(element, "RectTransform", "pivot", anchor);
  WriteField(element, "RectTransform", "anchoredPosition", engine::Json{x, y});
  WriteField(element, "RectTransform", "sizeDelta", engine::Json{width, height});
}

void TemplateOverlayPresenter::Dismiss() {
  if (auto* root = root_.get()) {
    // Emptied before the destroy, so a press that still reaches the view finds no action and does
    // nothing.
    if (auto* view = root->GetComponent<OverlayView>()) view->actions.clear();
    engine::Object::Destroy(root);
  }
  root_ = nullptr;
}

}  // namespace platform::ads
