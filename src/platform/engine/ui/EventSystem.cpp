#include "platform/engine/ui/EventSystem.h"

#include <set>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {
namespace {

// An object whose only matching components are disabled or about to be destroyed is passed over,
// and the search goes on with its parent.
template <class I>
GameObject* FindHandler(GameObject* from) {
  for (GameObject* g = from; g; g = g->Parent())
    for (auto& c : g->components())
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled() && !c->destroyPending()) return g;
  return nullptr;
}

// Calls `fn` on every enabled handler of `go`; a handler may destroy or
// disable its siblings, so each is checked again just before its call.
template <class I, class F>
void Send(GameObject* go, F fn) {
  if (!go) return;
  // Collected before the first call, so a handler that adds a component does not disturb the loop
  // over components().
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components())
    if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled() || c->destroyPending()) continue;
    fn(*dynamic_cast<I*>(c));
  }
}

bool Live(const GameObject* go) { return go && !go->destroyPending() && go->activeInHierarchy(); }

}  // namespace

EventSystem* EventSystem::current() {
  UiSystem* ui = UiSystem::Find();
  return ui ? ui->currentEventSystem() : nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() const {
  // A dead selection is really cleared, not just hidden: once this has run, reactivating the
  // object does not select it again. This write is why selected_ is mutable.
  if (!Live(selected_.get())) selected_ = nullptr;
  return selected_.get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) { selected_ = go; }

GameObject* EventSystem::RaycastAt(Vector2 p) const {
  UiSystem* ui = UiSystem::Find();
  return ui ? ui->Raycast(p) : nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  Vector3 m = Input::mousePosition();
  // The mouse counts only after Process has seen its position change, so a mouse that never moved
  // reports nothing.
  if (mouseSeen_ && RaycastAt({m.x, m.y})) return true;
  for (int i = 0; i < Input::touchCount(); ++i)
    if (RaycastAt(Input::GetTouch(i).position)) return true;
  return false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  // A negative id asks about the mouse, here without the mouseSeen_ condition. An id that matches
  // no current touch gives false.
  if (pointerId < 0) {
    Vector3 m = Input::mousePosition();
    return RaycastAt({m.x, m.y}) != nullptr;
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId == pointerId) return RaycastAt(t.position) != nullptr;
  }
  return false;
}

void EventSystem::Process() {
  // Called for its side effect: a selection that died since the last frame is dropped before
  // events go out.
  currentSelectedGameObject();
  std::set<int> seen;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    seen.insert(t.fingerId);
    GameObject* hit = RaycastAt(t.position);
    PointerEventData e;
    e.position = t.position;
    e.delta = t.deltaPosition;
    e.pointerId = t.fingerId;
    e.pointerCurrentRaycast = hit;
    if (t.phase == TouchPhase::Began) {
      Pointer& p = pointers_[t.fingerId];
      // Clears whatever an earlier press with the same finger id left behind.
      p = {};
      Press(p, e, hit);
      continue;
    }
    auto it = pointers_.find(t.fingerId);
    // A finger without a record, for instance one already down when OnDisable cleared them, gets
    // no drag or release until it presses again.
    if (it == pointers_.end()) continue;
    Pointer& p = it->second;
    e.pressPosition = p.pressPosition;
    e.pointerPress = p.press;
    // Drags stay with the handler found at press time, even when the finger has left its
    // rectangle.
    if (t.phase == TouchPhase::Moved && Live(p.drag.get()))
      Send<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Release(p, e, hit, t.phase == TouchPhase::Canceled);
      pointers_.erase(t.fingerId);
    }
  }
  // A finger that vanished without an end (input cleared, multi-touch switched off).
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    PointerEventData e;
    e.pointerId = it->first;
    e.pressPosition = it->second.pressPosition;
    // Released as canceled with no hit, so the pressed object still gets its pointer up but no
    // click.
    Release(it->second, e, nullptr, true);
    it = pointers_.erase(it);
  }
  Vector3 m = Input::mousePosition();
  Vector2 mouse{m.x, m.y};
  if (mouse != lastMouse_) mouseSeen_ = true;
  lastMouse_ = mouse;
  if (mouseSeen_) Hover(mouse);
}

void EventSystem::Press(Pointer& p, PointerEventData& e, GameObject* hit) {
  p.pressPosition = e.pressPosition = e.position;
  GameObject* selectableGo = FindHandler<Selectable>(hit);
  Selectable* sel = selectableGo ? selectableGo->GetComponent<Selectable>() : nullptr;
  // Set before OnPointerDown is sent, so a handler sees the new selection and can still replace
  // it. Only the nearest Selectable counts: if it is not interactable, the selection is cleared
  // instead of passing to a parent.
  SetSelectedGameObject(sel && sel->IsInteractable() ? selectableGo : nullptr);

  p.rawPress = hit;
  p.click = FindHandler<IPointerClickHandler>(hit);
  p.drag = FindHandler<IDragHandler>(hit);
  GameObject* down = FindHandler<IPointerDownHandler>(hit);
  // Without a down handler, the click target is reported as the pressed object.
  p.press = down ? down : p.click.get();
  e.pointerPress = p.press;
  Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Release(Pointer& p, PointerEventData& e, GameObject* hit, bool canceled) {
  e.pointerPress = p.press;
  // Searched from the object first hit by the press, so a control hears the up even when the
  // pointer was released elsewhere.
  if (GameObject* up = FindHandler<IPointerUpHandler>(p.rawPress.get()))
    Send<IPointerUpHandler>(up, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (canceled) return;
  GameObject* click = FindHandler<IPointerClickHandler>(hit);
  // Handlers are compared, not raw hits: pressing a button's label and releasing on its icon both
  // lead to the button and count as a click.
  if (click && click == p.click.get() && Live(click))
    Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}

void EventSystem::Hover(Vector2 mouse) {
  GameObject* now = FindHandler<IPointerEnterHandler>(RaycastAt(mouse));
  GameObject* before = hovered_.get();
  // Moving between two children of the same enter handler sends nothing. On a change, the old
  // object hears the exit before the new one hears the enter.
  if (now == before) return;
  PointerEventData e;
  e.position = mouse;
  e.pointerId = -1;
  e.pointerCurrentRaycast = now;
  hovered_ = now;
  if (before) Send<IPointerExitHandler>(before, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  if (now) Send<IPointerEnterHandler>(now, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::OnEnable() { UiSystem::Get().AddEventSystem(this); }

void EventSystem::OnDisable() {
  // Presses in progress are forgotten without sending up events.
  pointers_.clear();
  if (auto* ui = UiSystem::Find()) ui->RemoveEventSystem(this);
}

void EventSystem::Reflect(TypeBuilder<EventSystem>&) {}

TL_REGISTER_TYPE(EventSystem)

}  // namespace engine
