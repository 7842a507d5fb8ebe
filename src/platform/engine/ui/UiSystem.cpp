#include "platform/engine/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {
namespace {

// Sibling indices from the scene root down, so that comparing two keys
// compares hierarchy order.
std::vector<int> HierarchyKey(const GameObject* go) {
  std::vector<int> key;
  const Transform* t = go->transform();
  // Collects indices from the object upwards, leaving out the root, whose place is looked up in
  // its scene below.
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  const GameObject* root = t->gameObject();
  int rootIndex = 0;
  bool persistent = false;
  if (Scene* s = root->scene()) {
    auto& roots = s->GetRootGameObjects();
    rootIndex = int(std::find(roots.begin(), roots.end(), root) - roots.begin());
    persistent = s == &World::Get().dontDestroyOnLoadScene();
  }
  key.push_back(rootIndex);
  // Pushed last so that it comes first after the reversal: objects in the persistent scene sort
  // after the others. The third child of the second root in an ordinary scene gets {0, 1, 2}.
  key.push_back(persistent ? 1 : 0);
  std::reverse(key.begin(), key.end());
  return key;
}

bool TakesRay(const Graphic* g, Vector2 p) {
  if (!g->enabled() || !g->raycastTarget) return false;
  RectTransform* rt = g->rectTransform();
  // A graphic without a RectTransform cannot be hit. The group lookup comes last, so it is made
  // just for graphics under the point.
  return rt && rt->ContainsWorldPoint(p) && CanvasGroup::Of(g->gameObject()).blocksRaycasts;
}

// Children draw over their parent and later siblings over earlier ones, so
// the top-most hit is found walking that order backwards.
GameObject* RaycastTree(const Transform* t, Vector2 p, bool isRoot) {
  const GameObject* go = t->gameObject();
  // Ancestors were checked on the way down, so the object's own switch decides here.
  if (!go->activeSelf()) return nullptr;
  if (!isRoot)
    if (auto* c = go->GetComponent<Canvas>(); c && !c->enabled()) return nullptr;
  auto& kids = t->children();
  // Children are tried before the object's own graphics, last sibling first; the first hit ends
  // the search.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (GameObject* hit = RaycastTree(*it, p, false)) return hit;
  for (auto* g : go->GetComponents<Graphic>())
    if (TakesRay(g, p)) return const_cast<GameObject*>(go);
  return nullptr;
}

// The rectangle a child of `t` lays itself out in: what parentRect() would
// find, handed down so that no element climbs back to its canvas for it.
Rect RectForChildren(Transform* t, const Rect& parentOfT) {
  if (auto* rt = dynamic_cast<RectTransform*>(t)) return rt->RectIn(parentOfT);
  if (auto* canvas = t->gameObject()->GetComponent<Canvas>()) {
    Vector2 s = canvas->size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  return {};
}

// `groupOwners`: the objects holding an enabled layout group, in no order.
void LayoutTree(Transform* t, const Rect& parentOfT, const std::vector<const GameObject*>& groupOwners) {
  // A group places its children before they refresh, so the children of
  // those children see their parent's final size.
  const GameObject* go = t->gameObject();
  if (std::find(groupOwners.begin(), groupOwners.end(), go) != groupOwners.end())
    for (auto& c : go->components())
      if (auto* group = dynamic_cast<HorizontalOrVerticalLayoutGroup*>(c.get());
          group && !group->destroyPending() && group->isActiveAndEnabled())
        group->Arrange();
  const Rect own = RectForChildren(t, parentOfT);
  for (Transform* child : t->children()) {
    if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->RefreshLayout(own);
    LayoutTree(child, own, groupOwners);
  }
}

}  // namespace

// Walks up to the root canvas and stops there. An object with no canvas above it passes too, so
// this alone does not prove that something is drawn.
bool UiVisible(const GameObject* go) {
  if (!go || !go->activeInHierarchy() || go->destroyPending()) return false;
  for (const GameObject* g = go; g; g = g->Parent()) {
    auto* c = g->GetComponent<Canvas>();
    if (c && !c->enabled()) return false;
    if (c && c->isRootCanvas()) break;
  }
  return true;
}

UiSystem* UiSystem::Find() { return World::Exists() ? World::Get().FindSystem<UiSystem>() : nullptr; }
UiSystem& UiSystem::Get() { return World::Get().GetSystem<UiSystem>(); }

void UiSystem::AddCanvas(Canvas* c) {
  RemoveCanvas(c);
  canvases_.push_back(c);
}
void UiSystem::RemoveCanvas(Canvas* c) {
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}
void UiSystem::AddLayoutGroup(HorizontalOrVerticalLayoutGroup* g) {
  RemoveLayoutGroup(g);
  layoutGroups_.push_back(g);
}
void UiSystem::RemoveLayoutGroup(HorizontalOrVerticalLayoutGroup* g) {
  std::erase_if(layoutGroups_, [g](const Ref<HorizontalOrVerticalLayoutGroup>& r) { return !r || r.get() == g; });
}
void UiSystem::AddEventSystem(EventSystem* es) {
  RemoveEventSystem(es);
  eventSystems_.push_back(es);
}
void UiSystem::RemoveEventSystem(EventSystem* es) {
  std::erase_if(eventSystems_, [es](const Ref<EventSystem>& r) { return !r || r.get() == es; });
}

// The earliest registered event system that is active and not being destroyed wins; later ones
// take over when it is switched off.
EventSystem* UiSystem::currentEventSystem() const {
  for (auto& r : eventSystems_)
    if (EventSystem* es = r.get(); es && es->isActiveAndEnabled() && !es->destroyPending()) return es;
  return nullptr;
}

// Lists the active root canvases from back to front. Nested canvases are left out because the tree
// walks reach them through their root.
std::vector<Canvas*> UiSystem::RootCanvasesInDrawOrder() const {
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> entries;
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c || c->destroyPending() || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // The key is built once per canvas here, not again in each comparison of the sort.
    entries.push_back({c, HierarchyKey(c->gameObject())});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    // Equal sorting orders fall back to the hierarchy: keys compare element by element, so {0, 1}
    // comes before {0, 1, 2} and {0, 2}.
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  for (auto& e : entries) out.push_back(e.canvas);
  return out;
}

void UiSystem::Layout(int screenW, int screenH) {
  std::vector<const GameObject*> groupOwners;
  for (auto& g : layoutGroups_)
    if (g) groupOwners.push_back(g->gameObject());
  for (Canvas* c : RootCanvasesInDrawOrder()) {
    c->UpdateLayout(screenW, screenH);
    Transform* root = c->transform();
    const auto* rt = dynamic_cast<RectTransform*>(root);
    LayoutTree(root, rt ? rt->parentRect() : Rect{}, groupOwners);
  }
}

// Uses the rectangles left by the last Layout() and does not refresh them; a caller that has just
// changed the UI must lay it out first.
GameObject* UiSystem::Raycast(Vector2 screenPoint) const {
  auto roots = RootCanvasesInDrawOrder();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (GameObject* hit = RaycastTree((*it)->transform(), screenPoint, true)) return hit;
  return nullptr;
}

void UiSystem::OnInput() {
  // Done even without an event system, so the rectangles are current for other readers too.
  Layout(Screen::width(), Screen::height());
  if (EventSystem* es = currentEventSystem()) es->Process();
}

}  // namespace engine
