#pragma once
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/World.h"

namespace engine {

class Canvas;
class EventSystem;
class GameObject;
class HorizontalOrVerticalLayoutGroup;

// Keeps the enabled canvases and event systems of the world, lays the
// canvases out over the screen and finds the UI element under a point.
// Each frame, right after input is read, it lays out the canvases and lets
// the current event system deliver pointer events.
class UiSystem : public EngineSystem {
 public:
  static constexpr int kOrder = -900;  // after InputSystem
  int order() const override { return kOrder; }
  void OnInput() override;

  // Null when no UI has been created in this world.
  static UiSystem* Find();
  static UiSystem& Get();

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  // Enabled layout groups: a layout pass looks for groups only on the
  // objects that hold one, not on every element.
  void AddLayoutGroup(HorizontalOrVerticalLayoutGroup* g);
  void RemoveLayoutGroup(HorizontalOrVerticalLayoutGroup* g);
  void AddEventSystem(EventSystem* es);
  void RemoveEventSystem(EventSystem* es);
  EventSystem* currentEventSystem() const;

  // Root canvases in drawing order: by sorting order, then hierarchy order.
  std::vector<Canvas*> RootCanvasesInDrawOrder() const;
  void Layout(int screenW, int screenH);
  // The top-most raycast target under a screen point (pixels, Y up): the last
  // one drawn there whose branch takes presses. Null over no UI.
  GameObject* Raycast(Vector2 screenPoint) const;

 private:
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<EventSystem>> eventSystems_;
  std::vector<Ref<HorizontalOrVerticalLayoutGroup>> layoutGroups_;
};

// Whether an object is drawn as part of its canvas: active, and not under a
// disabled nested canvas.
bool UiVisible(const GameObject* go);

}  // namespace engine
