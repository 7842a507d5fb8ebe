#pragma once
#include <array>
#include <string>

#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Rect.h"

namespace engine {

class GameObject;

// The transform of a UI element: a rectangle placed relative to its parent's
// rectangle by anchors (fractions of the parent), a pivot (fraction of its
// own rectangle) and an offset. Under a screen-space canvas, world positions
// are screen pixels (origin bottom-left, Y up).
//
// The anchored position is what layout keeps; the local position follows it
// and is refreshed whenever the parent's size may have changed. Code that
// moves the element through the plain Transform (a tween of the local
// position) is honoured: the difference is taken into the anchored position
// at the next refresh.
class RectTransform : public Transform {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);

  // Own rectangle in local units, relative to the pivot.
  Rect rect() const;
  // The same, for a parent rectangle already known (a layout pass walking
  // down the tree has it at hand; rect() climbs to the canvas for it).
  Rect RectIn(const Rect& parent) const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The screen-aligned box around the world corners.
  Rect worldRect() const;
  // Whether a world (screen) point falls inside the rectangle, rotation and scale included.
  bool ContainsWorldPoint(Vector2 p) const;

  // The parent's rectangle in the parent's local units.
  Rect parentRect() const;
  // Recomputes the local position from the anchored position and the
  // parent's current size.
  void RefreshLayout();
  // The same, with the parent's rectangle already known.
  void RefreshLayout(const Rect& parent);
  // Layout owners (canvases, layout groups) place the element outright.
  void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);

  // Gives an object a RectTransform in place of its Transform (keeping its
  // place in the hierarchy) and returns it.
  static RectTransform* AddTo(GameObject* go);
  // A new UI object under `parent`.
  static RectTransform* Create(const std::string& name, Transform* parent);

  static void Reflect(TypeBuilder<RectTransform>& t);

 private:
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.f, 100.f};
  // The local position as layout last wrote it, to notice moves made through Transform.
  Vector2 syncedLocal_;
};

}  // namespace engine
