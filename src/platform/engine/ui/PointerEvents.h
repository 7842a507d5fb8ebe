#pragma once
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {

// What a pointer handler is told. Positions are screen pixels, origin
// bottom-left, Y up. pointerId is the finger id (the mouse's primary button
// pressing reads as finger 0; the hovering mouse is -1).
struct PointerEventData {
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  int pointerId = 0;
  int button = 0;
  // The object under the pointer this frame and the one that took the press.
  Ref<GameObject> pointerCurrentRaycast;
  Ref<GameObject> pointerPress;
};

// Components implement these to hear about the pointer. The event system
// calls the first object, from the object under the pointer up through its
// parents, that has an enabled component with the handler.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Press and release on the same object.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
// Every frame the pressed pointer moves, to the object that took the press.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
