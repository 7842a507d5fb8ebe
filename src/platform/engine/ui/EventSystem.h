#pragma once
#include <map>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/PointerEvents.h"

namespace engine {

class GameObject;

// Turns touches and the mouse into pointer events on the UI, and keeps the
// selected object. One per scene; the first enabled one is current.
//
// A press goes to the top-most raycast target under the pointer and from
// there up the hierarchy to the first handler. A click needs the press and
// the release to land on the same click handler. Pressing an interactable
// control selects it; pressing anything else, or nothing, clears the
// selection, and so does the selected object going inactive or away.
class EventSystem : public Component {
 public:
  static EventSystem* current();

  // Null once the selected object is inactive or destroyed.
  GameObject* currentSelectedGameObject() const;
  void SetSelectedGameObject(GameObject* go);
  // The selection as last set, without the liveness checks.
  GameObject* rawSelectedGameObject() const { return selected_.get(); }

  // Over a raycast target: the mouse or any finger (no argument), or the
  // finger with that id (the pressing mouse is finger 0).
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int pointerId) const;
  GameObject* RaycastAt(Vector2 screenPoint) const;

  // Delivers this frame's pointer events (called by the UI system each frame).
  void Process();

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<EventSystem>& t);

 private:
  struct Pointer {
    Ref<GameObject> rawPress;
    Ref<GameObject> press;
    Ref<GameObject> click;
    Ref<GameObject> drag;
    Vector2 pressPosition;
  };
  void Press(Pointer& p, PointerEventData& e, GameObject* hit);
  void Release(Pointer& p, PointerEventData& e, GameObject* hit, bool canceled);
  void Hover(Vector2 mouse);

  mutable Ref<GameObject> selected_;
  std::map<int, Pointer> pointers_;
  Ref<GameObject> hovered_;
  Vector2 lastMouse_;
  bool mouseSeen_ = false;
};

}  // namespace engine
