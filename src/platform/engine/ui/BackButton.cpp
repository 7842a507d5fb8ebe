#include "platform/engine/ui/BackButton.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {
namespace {

// Later siblings and children draw over earlier ones, so walking the draw
// order backwards meets the top-most button first.
BackButton* LastInTree(const Transform* t, bool isRoot) {
  const GameObject* go = t->gameObject();
  if (!go->activeSelf() || go->destroyPending()) return nullptr;
  // TopMost has already checked the root's own canvas.
  if (!isRoot)
    if (auto* c = go->GetComponent<Canvas>(); c && !c->enabled()) return nullptr;
  auto& kids = t->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (BackButton* b = LastInTree(*it, false)) return b;
  for (auto* b : go->GetComponents<BackButton>())
    if (b->pressable()) return b;
  return nullptr;
}

}  // namespace

Button* BackButton::pressable() const {
  if (!isActiveAndEnabled() || !UiVisible(gameObject())) return nullptr;
  Button* button = gameObject()->GetComponent<Button>();
  return button && button->IsInteractable() ? button : nullptr;
}

BackButton* BackButton::TopMost() {
  UiSystem* ui = UiSystem::Find();
  if (!ui) return nullptr;
  auto canvases = ui->RootCanvasesInDrawOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (!(*it)->isActiveAndEnabled()) continue;
    if (BackButton* b = LastInTree((*it)->transform(), true)) return b;
  }
  return nullptr;
}

bool BackButton::PressTopMost() {
  BackButton* b = TopMost();
  if (!b) return false;
  // LastInTree returns only a button whose pressable() was not null, so the result is used
  // unchecked.
  b->pressable()->Press();
  return true;
}

TL_REGISTER_TYPE(BackButton)

}  // namespace engine
