#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

class Button;

// Marks the button that leaves or pauses the panel it sits on, so the
// desktop's Esc key (and a phone's back key) can press it.
class BackButton : public Component {
 public:
  // The button on this object, when it can be pressed now.
  Button* pressable() const;

  // The back button the player sees on top: canvases with the highest
  // sorting order first, then the one drawn last within a canvas. Null when
  // no visible, interactable back button is on screen.
  static BackButton* TopMost();
  // Presses TopMost() as a click would; false when there was none.
  static bool PressTopMost();

  static void Reflect(TypeBuilder<BackButton>&) {}
};

}  // namespace engine
