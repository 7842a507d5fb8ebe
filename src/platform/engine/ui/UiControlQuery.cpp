#include "platform/engine/ui/UiControlQuery.h"

#include "platform/engine/core/AsciiText.h"
#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/World.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {
namespace {

// Looks at the type alone; whether the component is enabled or about to be destroyed is left to
// the callers, which differ on it.
bool TakesPresses(const Component* c) {
  return dynamic_cast<const IPointerClickHandler*>(c) || dynamic_cast<const IPointerDownHandler*>(c);
}

// The object a press at a point is delivered to, as the event system picks
// it: the first one from the hit up whose enabled component handles it.
GameObject* ReceiverOf(GameObject* hit) {
  for (GameObject* g = hit; g; g = g->Parent())
    for (auto& c : g->components())
      if (TakesPresses(c.get()) && c->isActiveAndEnabled() && !c->destroyPending()) return g;
  return nullptr;
}

// An object made from a template is named "<template>(Clone)"; a path may
// leave the suffix out.
bool NameMatches(const std::string& name, std::string_view wanted) {
  constexpr std::string_view kClone = "(Clone)";
  if (name == wanted) return true;
  // The length test comes first so that the two comparisons cover the whole name: "Coin(Clone)"
  // has 11 characters, 4 for "Coin" and 7 for the suffix.
  return name.size() == wanted.size() + kClone.size() && name.compare(0, wanted.size(), wanted) == 0 &&
         name.compare(wanted.size(), kClone.size(), kClone) == 0;
}

// Whether `go` sits at `path`, compared segment by segment from the object up to its root.
bool PathMatches(const GameObject* go, std::string_view path) {
  for (const GameObject* g = go; g; g = g->Parent()) {
    const size_t slash = path.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!NameMatches(g->name, segment)) return false;
    // The first segment of the path must name a root, so "Bar/Icon" does not match an Icon at
    // HUD/Bar/Icon.
    if (slash == std::string_view::npos) return g->Parent() == nullptr;
    path = path.substr(0, slash);
  }
  // The object's ancestors ran out before the path did.
  return false;
}

std::string Quoted(const GameObject* go) { return "\"" + (go ? go->Path() : std::string("?")) + "\""; }

}  // namespace

GameObject* UiControlQuery::FindObject(std::string_view pathOrName) {
  if (!World::Exists() || pathOrName.empty()) return nullptr;
  if (pathOrName.front() == '/') pathOrName.remove_prefix(1);
  // Decided after the leading slash is gone, so "/HUD" is looked up as a plain name at any depth.
  const bool isPath = pathOrName.find('/') != std::string_view::npos;
  GameObject* inactive = nullptr;
  for (GameObject* g : World::Get().AllObjects()) {
    if (g->destroyPending()) continue;
    if (isPath ? !PathMatches(g, pathOrName) : !NameMatches(g->name, pathOrName)) continue;
    // An active match ends the search; the first inactive one is remembered in case no active one
    // turns up.
    if (g->activeInHierarchy()) return g;
    if (!inactive) inactive = g;
  }
  return inactive;
}

// Unlike ReceiverOf(), this accepts disabled components and inactive objects, so a label can still
// lead to a control that AimAt() will then refuse with a reason.
GameObject* UiControlQuery::ControlOf(GameObject* go) {
  for (GameObject* g = go; g; g = g->Parent())
    for (auto& c : g->components())
      if (TakesPresses(c.get()) && !c->destroyPending()) return g;
  return nullptr;
}

std::vector<GameObject*> UiControlQuery::FindByLabel(std::string_view label) {
  std::vector<GameObject*> out;
  if (!World::Exists()) return out;
  label = TrimSpace(label);
  // The label is checked first: few objects carry it, and finding whether
  // one is on screen walks up to its canvas.
  for (GameObject* g : World::Get().AllObjects()) {
    for (auto& c : g->components()) {
      auto* t = dynamic_cast<Text*>(c.get());
      if (!t || !t->enabled()) continue;
      if ((TrimSpace(t->text) != label && TrimSpace(t->DisplayedText()) != label) || !UiVisible(g)) continue;
      GameObject* control = ControlOf(g);
      if (control && std::find(out.begin(), out.end(), control) == out.end()) out.push_back(control);
    }
  }
  return out;
}

std::vector<GameObject*> UiControlQuery::PressableControls() {
  std::vector<GameObject*> out;
  if (!World::Exists()) return out;
  for (GameObject* g : World::Get().AllObjects()) {
    // Keeps objects that receive presses themselves, dropping labels inside a button, before the
    // costly AimAt(), which lays out the UI and may cast many rays.
    if (!UiVisible(g) || ReceiverOf(g) != g) continue;
    if (AimAt(g).ok) out.push_back(g);
  }
  return out;
}

UiControlQuery::Aim UiControlQuery::AimAt(GameObject* control) {
  Aim aim;
  if (!control || control->destroyPending()) {
    aim.reason = "is gone";
    return aim;
  }
  if (!control->activeInHierarchy()) {
    const GameObject* off = control;
    // Keeps overwriting on the way up, so the outermost inactive object is named: the one to
    // switch on first.
    for (const GameObject* g = control; g; g = g->Parent())
      if (!g->activeSelf()) off = g;
    aim.reason = "is hidden: " + Quoted(off) + " is inactive";
    return aim;
  }
  if (!UiVisible(control)) {
    aim.reason = "is hidden: the canvas it is drawn on is switched off";
    return aim;
  }
  bool handlerOn = false;
  for (auto& c : control->components())
    if (TakesPresses(c.get()) && c->enabled()) handlerOn = true;
  if (!handlerOn) {
    aim.reason = "does not take presses now (its control component is disabled)";
    return aim;
  }
  if (auto* s = control->GetComponent<Selectable>(); s && !s->IsInteractable()) {
    aim.reason = "is not interactable";
    return aim;
  }
  auto* rt = dynamic_cast<RectTransform*>(control->transform());
  UiSystem* ui = UiSystem::Find();
  if (!rt || !ui) {
    aim.reason = "is not drawn on a canvas";
    return aim;
  }
  // What was switched on since the last frame has not been laid out yet.
  ui->Layout(Screen::width(), Screen::height());
  Rect r = rt->worldRect();
  // Clips the rectangle to the screen, so a control that is partly outside is aimed at in its
  // visible part.
  const float x0 = std::max(r.xMin(), 0.f), x1 = std::min(r.xMax(), float(Screen::width()));
  const float y0 = std::max(r.yMin(), 0.f), y1 = std::min(r.yMax(), float(Screen::height()));
  // Written as a negated test so that NaN coordinates are refused as well.
  if (!(x1 > x0 && y1 > y0)) {
    aim.reason = "is drawn off the screen";
    return aim;
  }
  // The centre first, as a finger aims; then the rest of the rectangle, for
  // a control that something covers in part.
  std::vector<Vector2> points{{(x0 + x1) / 2, (y0 + y1) / 2}};
  // A three by three grid at 1/6, 3/6 and 5/6 of each side: for x from 0 to 600 that is 100, 300
  // and 500. Its middle point repeats the centre.
  for (int j = 1; j <= 5; j += 2)
    for (int i = 1; i <= 5; i += 2) points.push_back({x0 + (x1 - x0) * i / 6.f, y0 + (y1 - y0) * j / 6.f});
  for (Vector2 p : points) {
    // The hit may be a child such as a label, so its receiver is compared, not the hit itself. The
    // rectangle is a box around a possibly rotated control, hence the second test that the point
    // is really inside.
    if (ReceiverOf(ui->Raycast(p)) == control && rt->ContainsWorldPoint(p)) {
      aim.ok = true;
      aim.point = p;
      return aim;
    }
  }
  // The reason describes the centre, where a player would aim first.
  GameObject* top = ui->Raycast(points.front());
  if (!top)
    aim.reason = "takes no presses where it is drawn (nothing there is a raycast target)";
  else
    aim.reason = "is covered by " + Quoted(top);
  return aim;
}

}  // namespace engine
